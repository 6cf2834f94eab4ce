// Pick-ups take their item once into its slot and the detail view, record it and move on as
// set; conditional props follow the progress when their view opens or on "Show".
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/items/item_manager.h"
#include "game/items/room_fixture.h"

using game::ItemManager;
using game::Settings;

namespace {

// The tests tap hotspots of the N view by path and read the outcome from several sides: pictures,
// slots, sounds, open views, the log, Settings and the stored prefs. Progress comes from a pick-up
// or is put straight into Settings, and opening the view again then makes its objects look at it
// afresh. NewSounds keeps a running position, so each call covers just what was played since the
// one before it.
const std::string kN = "/FrameManager/Main/N";

class PickUpTest : public testsupport::RoomTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot("items");
    }
    // Open first closes every open view, N included, so N goes from inactive to active even when
    // it was already showing. Without that there would be no entering to react to.
    void Reenter() { Open("N"); }
};

TEST_F(PickUpTest, TakingAnItemPutsItInItsSlotAndRecordsIt) {
    for (auto* p : {"PickKey", "PickLamp", "PickCard", "PickBattery"})
        EXPECT_TRUE(Active(kN + "/" + p + "/Picture")) << p;
    Tap(kN + "/PickKey");
    EXPECT_EQ(NewSounds(), (Names{"Get"}));
    EXPECT_FALSE(Active(kN + "/PickKey/Picture"));
    EXPECT_EQ(ItemManager::slots[0].itemName, "KeyD1");
    EXPECT_TRUE(Active("/ItemManager/ItemDetail"));
    EXPECT_EQ(Settings::Get("isvKeyD1"), 0);
    // The default of -1 tells a stored 0 from a key that was never written; the pick-up has saved
    // without the test asking for it.
    EXPECT_EQ(S().prefs().GetInt("isvKeyD1", -1), 0);
    EXPECT_EQ(S().prefs().GetString("Items", "-"), "KeyD1,,,,,");
    EXPECT_EQ(Views(), (Names{"N"}));

    Tap(kN + "/PickKey");  // gone and no move: nothing at all
    EXPECT_TRUE(NewSounds().empty());
    Reenter();
    EXPECT_FALSE(Active(kN + "/PickKey/Picture"));
    Restart();
    EXPECT_FALSE(Active(kN + "/PickKey/Picture"));
    EXPECT_EQ(ItemManager::slots[0].itemName, "KeyD1");
}

TEST_F(PickUpTest, PickUpsMoveOnWithThePickUpOrOnLaterTaps) {
    struct Case {
        const char* hotspot;
        Names first;
        Names firstViews;
    };
    const Case cases[] = {
        {"PickLamp", {"Get", "Move"}, {"W"}},  // sync: moves with the pick-up, after the save
        {"PickCard", {"Get"}, {"N"}},          // GetCat never moves on the pick-up tap
    };
    for (auto& c : cases) {
        Reenter();
        // The result is dropped on purpose: the call moves the position past sounds of the
        // previous case, so the next one holds this tap's alone.
        NewSounds();
        size_t logAt = Logged().size();
        Tap(kN + "/" + c.hotspot);
        EXPECT_EQ(NewSounds(), c.first) << c.hotspot;
        EXPECT_EQ(Views(), c.firstViews) << c.hotspot;
        auto lines = Logged();
        // The search starts at the log's length before the tap, so a save logged by the previous
        // case cannot satisfy this one.
        EXPECT_TRUE(std::any_of(lines.begin() + static_cast<long>(logAt), lines.end(),
                                [](auto& l) { return l.text == "Settings Save."; }));
        Reenter();
        Tap(kN + "/" + c.hotspot);
        EXPECT_EQ(NewSounds(), (Names{"Move"})) << c.hotspot;
        EXPECT_EQ(Views(), (Names{"W"})) << c.hotspot;
    }
}

TEST_F(PickUpTest, Memo2LetsLaterTapsThroughToWhatLiesBehind) {
    eng::World& w = S().world();
    // Taps a point of the world instead of a named object, so the hit test decides who receives
    // it. The point has to lie over both PickBattery and Behind.
    auto tapAt = [&] {
        w.PointerDown(eng::Vec2{5, 4});
        w.PointerUp(eng::Vec2{5, 4});
        S().Frames(1);
    };
    tapAt();
    EXPECT_EQ(ItemManager::slots[4].itemName, "Battery");
    EXPECT_FALSE(LogHas("MessageSink Behind got OnTapRelease"));
    tapAt();
    EXPECT_TRUE(LogHas("MessageSink Behind got OnTapRelease"));
    Reenter();
    EXPECT_FALSE(w.IsTappable(*w.FindPath(kN + "/PickBattery")));
}

TEST_F(PickUpTest, GetItemReqIsTakeableOnlyWhenItsRequirementHeldOnEntering) {
    EXPECT_FALSE(Active(kN + "/PickEye/Picture"));
    Tap(kN + "/PickEye");
    EXPECT_EQ(ItemManager::GetSlotItem("Eye1"), nullptr);
    // A refused tap must not record the item as taken, or it could not be picked up later.
    EXPECT_EQ(Settings::Get("isvEye1"), 1);
    EXPECT_TRUE(Sounds().empty());

    Settings::Set("D1_isUnlocked", 1);
    Tap(kN + "/PickEye");  // the requirement is tested on entering only
    EXPECT_EQ(ItemManager::GetSlotItem("Eye1"), nullptr);
    Reenter();
    EXPECT_TRUE(Active(kN + "/PickEye/Picture"));
    Tap(kN + "/PickEye");
    EXPECT_NE(ItemManager::GetSlotItem("Eye1"), nullptr);
    EXPECT_EQ(Settings::Get("isvEye1"), 0);
    EXPECT_EQ(Views(), (Names{"N"}));
}

// PickGhost gives Memo1, which this inventory does not hold: the slots stay empty and no detail
// opens, yet isvMemo1 is stored as 0.
TEST_F(PickUpTest, AnItemTheInventoryLacksIsStillRecordedAsTaken) {
    Tap(kN + "/PickGhost");
    EXPECT_TRUE(LogHas("ItemManager : ShowItem:Memo1 is not exists."));
    EXPECT_EQ(S().prefs().GetInt("isvMemo1", -1), 0);
    EXPECT_EQ(S().prefs().GetString("Items", "-"), ",,,,,");
    EXPECT_FALSE(Active("/ItemManager/ItemDetail"));
}

TEST_F(PickUpTest, PropsFollowTheProgressOnEnteringAndOnShow) {
    struct Case {
        const char* key;
        int value;
        Names shown;
    };
    const std::string props = kN + "/Props/";
    auto shown = [&] {
        Names out;
        for (auto* p : {"LampPic", "ShownPic", "HiddenPic", "KeyPic", "BoardPic"})
            if (Active(props + p)) out.push_back(p);
        return out;
    };
    EXPECT_EQ(shown(), (Names{"ShownPic", "KeyPic"}));
    // Progress carries over from case to case: LampPic, brought in by the first, stays until the
    // last sets isvLamp back to 1.
    const Case cases[] = {
        {"isvLamp", 0, {"LampPic", "ShownPic", "KeyPic"}},
        {"isvKeyD1", 0, {"LampPic", "ShownPic"}},
        {"Board_Num2", 3, {"LampPic", "ShownPic", "BoardPic"}},
        {"Board_Num2", 0, {"LampPic", "ShownPic"}},
        {"isvLamp", 1, {"ShownPic"}},
    };
    for (auto& c : cases) {
        Settings::Set(c.key, c.value);
        Reenter();
        EXPECT_EQ(shown(), c.shown) << c.key << "=" << c.value;
    }
    // "Show" re-evaluates without entering the view again.
    Settings::Set("isvLamp", 0);
    Settings::Set("Board_Num2", 1);
    // The message goes to the object that holds the condition, not to the picture, which is
    // inactive at this point.
    S().world().SendMessage(S().world().FindPath(props + "LampShown"), "Show");
    S().world().SendMessage(S().world().FindPath(props + "Board2"), "Show");
    EXPECT_EQ(shown(), (Names{"LampPic", "ShownPic", "BoardPic"}));
}

}  // namespace
