// Key holes: locked and unlocked pictures follow the progress, the selected key opens the
// lock and is used up, and the next tap walks through; the road of an item survives a restart.
#include <gtest/gtest.h>

#include "game/core/settings.h"
#include "game/items/item_manager.h"
#include "game/items/room_fixture.h"

using game::ItemManager;
using game::Settings;

namespace {

const std::string kN = "/FrameManager/Main/N";

class KeyHoleTest : public testsupport::RoomTest {
  protected:
    void ExpectLockShows(bool unlocked) {
        EXPECT_EQ(Active(kN + "/Lock/Closed"), !unlocked);
        EXPECT_EQ(Active(kN + "/Lock/Open"), unlocked);
    }
};

TEST_F(KeyHoleTest, ALockedHoleRefusesAnythingButItsSelectedKey) {
    Boot("items");
    ExpectLockShows(false);
    Tap(kN + "/Lock");  // nothing selected
    ItemManager::ShowItem("KeyD1");
    Tap(kN + "/Lock");  // the key is there but not selected
    ItemManager::ShowItem("Lamp");
    Tap("/ItemManager/slots/slot1");
    Tap(kN + "/Lock");  // the wrong item
    EXPECT_EQ(Sounds(), (Names{"Locked", "Locked", "ItemSelect", "Locked"}));
    EXPECT_EQ(Settings::Get("D1_isUnlocked"), 0);
    EXPECT_EQ(Slots(), (Names{"KeyD1", "Lamp", "", "", "", ""}));
    EXPECT_EQ(Views(), (Names{"N"}));
    ExpectLockShows(false);
}

TEST_F(KeyHoleTest, TheRoadOfAnItem) {
    Boot("items");
    Tap(kN + "/PickCard");
    Tap(kN + "/PickKey");
    Tap("/ItemManager/ItemDetail/Close");
    Tap("/ItemManager/slots/slot0");
    EXPECT_EQ(ItemManager::GetSelectItemName(), "KeyD1");
    Tap(kN + "/Lock");
    EXPECT_EQ(Sounds().back(), "KeyOpen");
    EXPECT_EQ(Views(), (Names{"N"}));
    ExpectLockShows(true);
    EXPECT_EQ(Slots(), (Names{"", "", "", "Card", "", ""}));
    EXPECT_EQ(ItemManager::GetSelectItemName(), "");
    EXPECT_EQ(S().prefs().GetInt("D1_isUnlocked", -1), 1);
    EXPECT_EQ(S().prefs().GetString("Items", "-"), ",,,Card,,");
    Tap(kN + "/Lock");
    EXPECT_EQ(Sounds().back(), "Move");
    EXPECT_EQ(Views(), (Names{"Desk"}));

    Restart();
    EXPECT_EQ(Views(), (Names{"Desk"}));
    EXPECT_EQ(Slots(), (Names{"", "", "", "Card", "", ""}));
    EXPECT_EQ(Settings::Get("D1_isUnlocked"), 1);
    EXPECT_EQ(Settings::Get("isvKeyD1"), 0);
    Tap("/FrameManager/Main/Desk/Back");
    ExpectLockShows(true);
    EXPECT_FALSE(Active(kN + "/PickKey/Picture"));
    Tap(kN + "/Lock");
    EXPECT_EQ(Views(), (Names{"Desk"}));
    EXPECT_EQ(Errors(), 0u);
}

}  // namespace
