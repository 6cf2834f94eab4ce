// The six-slot inventory: loading and saving "Items", fixed slots, selection by tap, the
// detail view, hiding the bar, and the bar fitting to the screen.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "game/core/settings.h"
#include "game/items/item_manager.h"
#include "game/items/room_fixture.h"

using game::ItemManager;
using game::Settings;

namespace {

// Boots the room with a chosen stored inventory and reads the result through the static
// ItemManager calls, the slot pictures, the log and the sounds. Each item belongs to one fixed
// slot, so loading, adding and replacing all go by the item's name and not by its place in a list.
// Selection belongs to the slot and lives only in the running game, while the item names are
// written to "Items" by Settings::Save.
class InventoryTest : public testsupport::RoomTest {
  protected:
    // Boots the room with "Items" stored as `items` (nothing stored for nullptr).
    void BootWith(const char* items, const std::string& lang = "en") {
        // The title scene comes first so that the stored text is in place before the room loads
        // and reads it. With nullptr the key stays absent, which is a different case from an empty
        // text.
        Boot("items", "title", lang);
        if (items) S().prefs().SetString("Items", items);
        Restart("main");
    }
    std::string Picture(int slot) {
        // An empty slot has an empty sprite name. A missing renderer gets its own text, so it
        // cannot pass for an empty slot.
        auto* sr = ItemManager::slots[static_cast<size_t>(slot)].sr.get();
        return sr ? sr->sprite : "<no renderer>";
    }
    void TapSlot(int i) { Tap("/ItemManager/slots/slot" + std::to_string(i)); }
    std::string Selected() { return ItemManager::GetSelectItemName(); }
    size_t Count(const std::string& sound) {
        auto all = Sounds();
        return static_cast<size_t>(std::count(all.begin(), all.end(), sound));
    }
    // Counts matching lines, not matches within a line.
    size_t LogCount(const std::string& text) {
        size_t n = 0;
        for (auto& l : Logged())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

using Slots6 = std::vector<std::string>;

TEST_F(InventoryTest, LoadingPlacesEveryNameInItsOwnSlot) {
    struct Case {
        const char* stored;
        Slots6 slots;
        size_t missing, replaced;
    };
    // Position in the text is ignored: "Hammer,,,,,KeyD1" loads with both names swapped. Names
    // sharing a slot replace each other, so Eye2 gives way to Card in slot 3 and one "->" line is
    // logged. Names are matched exactly, so " Lamp" with its blank is unknown and counts as
    // missing.
    const Case cases[] = {
        {nullptr, {"", "", "", "", "", ""}, 0, 0},
        {",,Eye1,,,", {"", "", "Eye1", "", "", ""}, 0, 0},
        {"Hammer,,,,,KeyD1", {"KeyD1", "", "", "", "", "Hammer"}, 0, 0},
        {"KeyD1,Ghost,Lamp,,,", {"KeyD1", "Lamp", "", "", "", ""}, 1, 0},
        {"Eye2,,,Card,,", {"", "", "", "Card", "", ""}, 0, 1},
        // A damaged save: too many or too few commas, stray blanks and control characters.
        {",KeyD1,,,,,,,,Gun,", {"KeyD1", "", "", "", "Gun", ""}, 0, 0},
        {"Lamp", {"", "Lamp", "", "", "", ""}, 0, 0},
        {" Lamp,\nKeyD1\x01,,,,", {"", "", "", "", "", ""}, 2, 0},
        {"", {"", "", "", "", "", ""}, 0, 0},
    };
    for (auto& c : cases) {
        ClearData();
        BootWith(c.stored);
        std::string label = c.stored ? c.stored : "<none>";
        EXPECT_EQ(Slots(), c.slots) << label;
        // A slot must have a picture exactly when it has a name.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Picture(i).empty(), c.slots[static_cast<size_t>(i)].empty()) << label;
        EXPECT_EQ(LogCount(" is not exists."), c.missing) << label;
        EXPECT_EQ(LogCount("->"), c.replaced) << label;
        EXPECT_EQ(Selected(), "") << label;
        EXPECT_FALSE(Active("/ItemManager/ItemDetail")) << label;
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(Active("/ItemManager/slots/slot" + std::to_string(i) + "/frame"));
        // The next save writes a well-formed text with every name at its own position.
        Settings::Save();
        std::string expected;
        // Always gives five commas with unknown names dropped, so the stored "Lamp" is rewritten
        // as ",Lamp,,,,".
        for (size_t i = 0; i < 6; ++i)
            expected += (i ? "," : "") + c.slots[i];
        // The "-" default tells a key that was never written from one holding an empty text.
        EXPECT_EQ(S().prefs().GetString("Items", "-"), expected) << label;
    }
}

TEST_F(InventoryTest, ControlCharactersOfASavedNameDoNotSplitTheLogLine) {
    BootWith("Bad\nName,,,,,");
    // The newline inside the name is written as the four characters \x0a, which keeps the message
    // on one line.
    EXPECT_TRUE(LogHas("ItemManager : ShowItem:Bad\\x0aName is not exists."));
}

TEST_F(InventoryTest, ACatalogueEntryTakesItsObjectName) {
    BootWith(nullptr);
    auto it = ItemManager::items.find("KeyD1");
    // Stops the test before the iterator is used, since reading through end() would be undefined.
    ASSERT_NE(it, ItemManager::items.end());
    EXPECT_EQ(it->second->itemName, "KeyD1");
    EXPECT_EQ(ItemManager::items.size(), 13u);
    EXPECT_TRUE(LogHas("ItemManager Start."));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(InventoryTest, ShowAndHideItem) {
    BootWith(nullptr);
    ItemManager::ShowItem("Lamp");
    EXPECT_EQ(Slots(), (Slots6{"", "Lamp", "", "", "", ""}));
    // Piece1 shares slot 1 with Lamp, so it takes Lamp's place without Lamp being hidden first.
    ItemManager::ShowItem("Piece1");
    EXPECT_EQ(Slots(), (Slots6{"", "Piece1", "", "", "", ""}));
    EXPECT_TRUE(LogHas("Lamp->Piece1"));
    EXPECT_EQ(Picture(1), "items/piece1.png");
    ItemManager::ShowItem("Nothing");
    EXPECT_TRUE(LogHas("ItemManager : ShowItem:Nothing is not exists."));
    ItemManager::HideItem("Piece1");
    EXPECT_EQ(Slots(), (Slots6{"", "", "", "", "", ""}));
    EXPECT_EQ(Picture(1), "");
    // The count is taken before the second hide, which shows that hiding an absent item is logged
    // but not as an error.
    size_t problems = Errors();
    ItemManager::HideItem("Piece1");
    EXPECT_TRUE(LogHas("ItemManager : HideItem:Piece1 is not exists."));
    EXPECT_EQ(Errors(), problems);
    ItemManager::ShowItem("Hammer");
    ItemManager::ShowItem("KeyD1");
    Settings::Save();
    // Saving follows slot order, so KeyD1 comes first although Hammer was added before it.
    EXPECT_EQ(S().prefs().GetString("Items", "-"), "KeyD1,,,,,Hammer");
}

TEST_F(InventoryTest, TappingSlotsSelectsAtMostOne) {
    BootWith("KeyD1,Lamp,,,,");
    TapSlot(3);  // empty: nothing
    EXPECT_EQ(Count("ItemSelect"), 0u);
    EXPECT_EQ(Selected(), "");
    TapSlot(0);
    EXPECT_EQ(Selected(), "KeyD1");
    EXPECT_TRUE(ItemManager::IsSelect("KeyD1"));
    EXPECT_FALSE(ItemManager::IsSelect("Lamp"));
    TapSlot(1);
    EXPECT_EQ(Selected(), "Lamp");
    // Selecting slot 1 has to switch off the frame of slot 0 as well.
    EXPECT_FALSE(Active("/ItemManager/slots/slot0/frame"));
    TapSlot(1);  // the selected slot: deselected
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(ItemManager::GetSelectSlotItem(), nullptr);
    // Selecting slot 0, selecting slot 1 and deselecting slot 1 make three; the tap on the empty
    // slot is silent.
    EXPECT_EQ(Count("ItemSelect"), 3u);
    // Selection is not saved.
    TapSlot(0);
    Settings::Save();
    Restart();
    // The item names come back after the restart although slot 0 was selected when the save was
    // made.
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(Slots(), (Slots6{"KeyD1", "Lamp", "", "", "", ""}));
}

TEST_F(InventoryTest, TheSelectionFollowsTheSlotNotTheItem) {
    BootWith("KeyD1,,,,,");
    TapSlot(0);
    ItemManager::ShowItem("KeyDoor");
    // KeyDoor takes over slot 0 while it is selected and becomes the selected item without a tap.
    EXPECT_EQ(Selected(), "KeyDoor");
    EXPECT_TRUE(LogHas("KeyD1->KeyDoor"));
    ItemManager::HideItem("KeyDoor");
    EXPECT_EQ(Selected(), "");
    ItemManager::ShowItem("KeyD1");
    // Hiding the item also ended the selection of the slot; otherwise KeyD1 would come back
    // already selected.
    EXPECT_EQ(Selected(), "");
}

TEST_F(InventoryTest, TheDetailViewShowsTheItemsPictureAtItsScale) {
    BootWith("KeyD1,Lamp,,,,");
    auto detail = [&] {
        auto* o = S().world().FindPath("/ItemManager/ItemDetail/Picture");
        return std::make_pair(o->GetComponent<eng::SpriteRenderer>()->sprite,
                              o->transform.localScale);
    };
    // Nothing selected: no sound, no "CloseHint", stays hidden.
    Tap("/ItemManager/Mag");
    EXPECT_FALSE(Active("/ItemManager/ItemDetail"));
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(LogHas("got CloseHint"));

    // The direct call needs no selection and plays nothing, unlike the Mag button.
    ItemManager::ShowDetail("KeyD1");
    EXPECT_TRUE(Active("/ItemManager/ItemDetail"));
    EXPECT_EQ(detail().first, "items/keyd1.png");
    EXPECT_EQ(detail().second, (eng::Vec3{1.5f, 1.5f, 1}));
    EXPECT_TRUE(Sounds().empty());
    ItemManager::CloseDetail();
    EXPECT_FALSE(Active("/ItemManager/ItemDetail"));

    TapSlot(1);
    Tap("/ItemManager/Mag");
    EXPECT_TRUE(Active("/ItemManager/ItemDetail"));
    EXPECT_EQ(detail().first, "items/lamp.png");
    // KeyD1 was shown at 1.5, so this also proves that the scale is set again for each item and
    // not left over from the last one.
    EXPECT_EQ(detail().second, (eng::Vec3{1, 1, 1}));
    EXPECT_TRUE(LogHas("MessageSink HintManager got CloseHint"));
    // One sound is from the slot and one from Mag; closing the detail by its button adds the
    // third.
    EXPECT_EQ(Count("ItemSelect"), 2u);

    Tap("/ItemManager/ItemDetail/Close");
    EXPECT_FALSE(Active("/ItemManager/ItemDetail"));
    EXPECT_EQ(Count("ItemSelect"), 3u);
    ItemManager::ShowDetail("Hammer");  // in no slot
    EXPECT_FALSE(Active("/ItemManager/ItemDetail"));
}

TEST_F(InventoryTest, AHiddenBarSelectsNothingAndKeepsItsContents) {
    BootWith("KeyD1,,,,,");
    TapSlot(0);
    ItemManager::ShowDetail("KeyD1");
    eng::GameObject* manager = S().world().FindPath("/ItemManager");
    S().world().SendMessage(manager, "HideItemManager");
    // While the bar is hidden the selection queries answer as if nothing were selected, yet the
    // slot still holds its item and the selection returns with the bar.
    EXPECT_FALSE(ItemManager::IsSelect("KeyD1"));
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(ItemManager::GetSelectSlotItem(), nullptr);
    // Closing has no effect while the bar is hidden: the detail is open again once the bar is
    // shown.
    ItemManager::CloseDetail();
    EXPECT_NE(ItemManager::GetSlotItem("KeyD1"), nullptr);
    S().world().SendMessage(manager, "ShowItemManager");
    EXPECT_EQ(Selected(), "KeyD1");
    EXPECT_TRUE(Active("/ItemManager/ItemDetail"));
}

TEST_F(InventoryTest, LoadedSlotsKeepTheScenePictureLaterOnesFollowTheLanguage) {
    BootWith(",Lamp,,,,", "ja");
    // An item loaded from the save keeps the default picture even in Japanese; only adding it
    // again picks the "_ja" one.
    EXPECT_EQ(Picture(1), "items/lamp.png");
    ItemManager::HideItem("Lamp");
    ItemManager::ShowItem("Lamp");
    EXPECT_EQ(Picture(1), "items/lamp_ja.png");
}

TEST_F(InventoryTest, ASaveBeforeTheRoomLoadedTheInventoryKeepsTheStoredOne) {
    Boot("items", "title");
    S().prefs().SetString("Items", "KeyD1,,,,,");
    Restart("title");
    // The title scene has not filled the slots, so writing them now would replace the stored KeyD1
    // with an empty inventory.
    Settings::Save();
    EXPECT_EQ(S().prefs().GetString("Items", "-"), "KeyD1,,,,,");
    S().world().LoadScene("main");
    S().Frames(1);
    EXPECT_EQ(Slots(), (Slots6{"KeyD1", "", "", "", "", ""}));
}

TEST_F(InventoryTest, TheBarFitsTheScreenOnce) {
    struct Case {
        int w, h;
        float y, scale;
    };
    // The ratio of width to height decides. 1080/1920 is about 0.56 and 1000/1500 about 0.67, and
    // both keep the full size; 1536/2048 is 0.75 and 2048/1536 about 1.33, and both shrink to 0.8
    // and move down by 0.475.
    const Case cases[] = {{1080, 1920, 0, 1},
                          {1536, 2048, -0.475f, 0.8f},
                          {1000, 1500, 0, 1},
                          {2048, 1536, -0.475f, 0.8f}};
    for (auto& c : cases) {
        ClearData();
        Boot("items", "title");
        // The size is changed before the room loads, because the bar is fitted as the room starts.
        S().platform().screenWidth = c.w;
        S().platform().screenHeight = c.h;
        S().world().LoadScene("main");
        S().Frames(2);
        auto& t = S().world().FindPath("/ItemManager/slots")->transform;
        EXPECT_EQ(t.localPosition, (eng::Vec3{0, c.y, 0})) << c.w << "x" << c.h;
        EXPECT_EQ(t.localScale, (eng::Vec3{c.scale, c.scale, c.scale})) << c.w << "x" << c.h;
        S().platform().screenWidth = 1080;
        S().platform().screenHeight = 1920;
        S().Frames(1);
        // Going back to 1080x1920 would call for scale 1, so an unchanged 0.8 shows that the fit
        // is not repeated.
        EXPECT_EQ(t.localScale.x, c.scale);
    }
}

}  // namespace
