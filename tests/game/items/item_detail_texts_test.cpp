// The room's inventory as the player meets it: a received item is marked in its slot until it
// is first selected, across a restart too; the pop-up and the magnifier name the item and say
// a line of it in the player's language; the pop-up closes on a tap anywhere.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "game/core/settings.h"
#include "game/items/item_manager.h"
#include "game/items/room_fixture.h"

using game::ItemManager;
using game::Settings;

namespace {

const std::string kDetail = "/ItemManager/ItemDetail";

class RoomInventory : public testsupport::RoomTest {
  protected:
    void BootRoom(const std::string& lang = "en") {
        Boot("../../content", "title", lang);
        Restart("main");
    }
    // What a pick-up does: the item into its slot, then its pop-up.
    void Receive(const std::string& name) {
        ItemManager::ShowItem(name);
        ItemManager::ShowDetail(name);
        S().Frames(1);
    }
    bool Marked(int slot) {
        bool shown = Active("/ItemManager/slots/slot" + std::to_string(slot) + "/new");
        EXPECT_EQ(shown, ItemManager::IsNew(slot)) << "slot " << slot;
        return shown;
    }
    std::string Said(const std::string& child) {
        auto* o = S().world().FindPath(kDetail + "/" + child);
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text on " + child + ">";
    }
};

TEST_F(RoomInventory, AReceivedItemIsMarkedUntilItIsFirstSelected) {
    BootRoom();
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(Marked(i));
    Receive("Board1");
    Receive("Board2");
    EXPECT_TRUE(Marked(0));
    EXPECT_TRUE(Marked(1));
    // Closing the pop-up is not a selection.
    Tap(kDetail + "/Close");
    EXPECT_TRUE(Marked(0));
    Settings::Save();
    S().Flush();
    Restart();
    EXPECT_TRUE(Marked(0));
    EXPECT_TRUE(Marked(1));
    Tap("/ItemManager/slots/slot0");
    EXPECT_EQ(ItemManager::GetSelectItemName(), "Board1");
    EXPECT_FALSE(Marked(0));
    Tap("/ItemManager/slots/slot0");
    EXPECT_FALSE(Marked(0)) << "a deselected item is not new again";
    EXPECT_TRUE(Marked(1));
    // An item used up takes its mark along; a later one in the same slot comes in unmarked
    // until it is received.
    ItemManager::HideItem("Board2");
    EXPECT_FALSE(Marked(1));
    ItemManager::ShowItem("ScrewDriver");
    EXPECT_FALSE(Marked(1));
    Settings::Save();
    S().Flush();
    Restart();
    EXPECT_FALSE(Marked(0));
    EXPECT_FALSE(Marked(1));
    EXPECT_EQ(Slots(), (Names{"Board1", "ScrewDriver", "", "", "", ""}));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(RoomInventory, AMarkOfAnItemNoLongerInItsSlotIsDropped) {
    Boot("../../content", "title");
    S().prefs().SetString("Items", "KeyD1,,,,,");
    S().prefs().SetString("ItemsNew", "Board1,Ghost,,,,");
    Restart("main");
    EXPECT_FALSE(Marked(0));
    EXPECT_FALSE(Marked(1));
    EXPECT_EQ(Slots(), (Names{"KeyD1", "", "", "", "", ""}));
}

TEST_F(RoomInventory, ThePopUpAndTheMagnifierNameTheItemInThePlayersLanguage) {
    struct Case {
        const char* lang;
        const char* item;
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"en", "Board1", "Moon piece", "A wooden piece shaped like a crescent moon."},
        {"ja", "Board1", "月のピース", "三日月の形をした木のピース。"},
        {"en", "Memo2", "Note 2", "A note with four shapes drawn on it."},
        {"ja", "ScrewDriver", "ドライバー", "十字ねじ用の小さなドライバー。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.item);
        ClearData();
        BootRoom(c.lang);
        Receive(c.item);
        EXPECT_EQ(Said("Name"), c.name);
        EXPECT_EQ(Said("Description"), c.line);
        Tap(kDetail + "/Close");
        ItemManager::ShowItem("Board2");
        // The magnifier speaks of the selected item, not of the last one shown.
        Tap("/ItemManager/slots/slot1");
        Tap("/ItemManager/Mag");
        ASSERT_TRUE(Active(kDetail));
        EXPECT_EQ(Said("Name"), std::string(c.lang) == "ja" ? "星のピース" : "Star piece");
    }
}

// Every item of the room has its name and its line in both languages.
TEST_F(RoomInventory, EveryItemIsNamedAndDescribedInBothLanguages) {
    BootRoom();
    ASSERT_FALSE(ItemManager::items.empty());
    for (auto& [name, data] : ItemManager::items) {
        EXPECT_FALSE(data->name_en.empty()) << name;
        EXPECT_FALSE(data->name_ja.empty()) << name;
        EXPECT_FALSE(data->description_en.empty()) << name;
        EXPECT_FALSE(data->description_ja.empty()) << name;
    }
}

// A tap anywhere on the pop-up closes it, also over the bar, and the tap reaches nothing
// under it.
TEST_F(RoomInventory, ThePopUpClosesOnATapAnywhere) {
    // Design pixels: the picture, the description, the dimmed view, the slot bar.
    const std::pair<float, float> points[] = {{540, 700}, {540, 1240}, {60, 100}, {300, 1540}};
    BootRoom();
    ItemManager::ShowItem("Board2");
    for (auto [x, y] : points) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        Receive("Board1");
        ASSERT_TRUE(Active(kDetail));
        EXPECT_EQ(S().Click(x, y), "");
        EXPECT_FALSE(Active(kDetail));
        EXPECT_EQ(ItemManager::GetSelectItemName(), "");
        EXPECT_EQ(Views(), (Names{"N"}));
    }
}

}  // namespace
