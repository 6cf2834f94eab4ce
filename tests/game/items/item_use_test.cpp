// Item-use targets set the selected item in its place, record and save it, consume it and
// move on as each member of the family does; the safe hole and the puzzle lock take theirs.
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/items/item_manager.h"
#include "game/items/room_fixture.h"

using game::ItemManager;
using game::Settings;

namespace {

// Each target is a child of view N and is tested by selecting an item, tapping the target and
// comparing sounds, open views, progress and inventory. A successful use plays its sound, sets the
// target's key and saves, and depending on the target it consumes the item or opens another view.
// Entering N again makes the targets take their look from the stored progress, which tests use to
// check a state they set directly.
const std::string kN = "/FrameManager/Main/N/";

// Wraps a fresh start, item selection and view changes. NewSounds returns what was played since it
// was last called, so a helper that taps must drain it or its sound would appear in the test's
// result.
class ItemUseTest : public testsupport::RoomTest {
  protected:
    // The mark for sounds already read goes back to 0 with the reboot, as the new run starts its
    // own sound list.
    void Fresh() {
        ClearData();
        Boot("items", "targets");
        soundsSeen_ = 0;
    }
    // Puts the item into the inventory and selects it.
    void Select(const std::string& item) {
        ItemManager::ShowItem(item);
        SlotData* s = ItemManager::GetSlotItem(item);
        // A failed assertion leaves only this helper, not the calling test, but it still marks the
        // test as failed.
        ASSERT_NE(s, nullptr) << item;
        // Selection stays with the slot, so the item may already be selected through the one it
        // replaced. Tapping then would deselect it.
        if (!ItemManager::IsSelect(item)) {
            // The slot number is the distance of the found entry from the start of the slot array.
            size_t i = static_cast<size_t>(s - ItemManager::slots.data());
            Tap("/ItemManager/slots/slot" + std::to_string(i));
        }
        // Drops the selection sound so that the next NewSounds holds only what the target played.
        NewSounds();
    }
    void Reenter() { Open("N"); }
    bool Tappable(const std::string& target) {
        return S().world().IsTappable(*S().world().FindPath(kN + target));
    }
    using SlotData = game::SlotData;
};

TEST_F(ItemUseTest, TheSelectedItemIsSetRecordedAndSaved) {
    struct Case {
        const char* target;
        const char* item;
        const char* key;
        Names views;
        bool itemStays;
        bool placedShown;
    };
    // The key need not match the item: MoaiEye takes Eye2 but records issEye1. The hammer stays
    // after Hammer1 and Opera, while the other items are used up. The last column is compared only
    // for targets that remain in N.
    const Case cases[] = {
        {"SetItem", "Lamp", "issLamp", {"N"}, false, true},
        {"FrameMove", "Battery", "issBattery", {"N"}, false, true},
        {"Sync", "Card", "issCard", {"Next"}, false, false},
        {"Totte", "IronBall", "issIronBall", {"N"}, false, true},
        {"Ball", "Eye2", "issEye2", {"Next"}, false, false},
        {"Zippo1", "Piece1", "issPiece1", {"N"}, false, true},
        {"Hammer1", "Hammer", "issHammer1", {"Next"}, true, false},
        {"Opera", "Hammer", "issHammer", {"Next"}, true, false},
        {"Gun", "Gun", "issGun", {"Next"}, false, false},
        {"MoaiEye", "Eye2", "issEye1", {"N"}, false, true},
        {"Projector", "KeyDoor", "issKeyDoor", {"N"}, false, true},
    };
    for (auto& c : cases) {
        Fresh();
        Select(c.item);
        Tap(kN + c.target);
        EXPECT_EQ(NewSounds(), (Names{"Set"})) << c.target;
        EXPECT_EQ(Settings::Get(c.key), 1) << c.target;
        // The stored value is read besides the live one, with -1 as default, so a use that was
        // never saved is noticed.
        EXPECT_EQ(S().prefs().GetInt(c.key, -1), 1) << c.target;
        EXPECT_EQ(Views(), c.views) << c.target;
        EXPECT_EQ(ItemManager::GetSlotItem(c.item) != nullptr, c.itemStays) << c.target;
        std::string saved = S().prefs().GetString("Items", "-");
        // The item must be gone from the saved text too, so it has to be consumed before the save
        // is made.
        EXPECT_EQ(saved.find(c.item) != std::string::npos, c.itemStays) << c.target << saved;
        if (c.views == Names{"N"}) {
            EXPECT_EQ(Active(kN + c.target + "/Placed"), c.placedShown) << c.target;
            // Re-entering the view shows the placed item again.
            Reenter();
            EXPECT_EQ(Active(kN + c.target + "/Placed"), c.placedShown) << c.target;
        }
        EXPECT_EQ(Errors(), 0u) << c.target;
    }
}

// A tap on a target: what it plays and which views are open afterwards.
struct TapCase {
    const char* target;
    const char* key;
    std::vector<std::string> sounds;
    std::vector<std::string> views;
};

TEST_F(ItemUseTest, WithoutTheItemSelectedNothingIsSet) {
    // A refusal takes three forms: nothing at all, the NC sound with the NC view, or, for Totte,
    // the sound alone while N stays open.
    const TapCase cases[] = {
        {"SetItem", "issLamp", {}, {"N"}},         {"FrameMove", "issBattery", {"NC"}, {"NC"}},
        {"FrameMoveBare", "issPiece2", {}, {"N"}}, {"Sync", "issCard", {"NC"}, {"NC"}},
        {"Totte", "issIronBall", {"NC"}, {"N"}},   {"Ball", "issEye2", {}, {"N"}},
        {"Zippo1", "issPiece1", {}, {"N"}},        {"Hammer1", "issHammer1", {"NC"}, {"NC"}},
        {"Opera", "issHammer", {"NC"}, {"NC"}},    {"Gun", "issGun", {}, {"N"}},
        {"MoaiEye", "issEye1", {}, {"N"}},         {"Projector", "issKeyDoor", {"NC"}, {"NC"}},
    };
    // The first round holds Lamp unselected, so owning the item SetItem wants is not enough. The
    // second selects KeyD1, which none of these targets accepts.
    for (bool wrongItem : {false, true}) {
        for (auto& c : cases) {
            Fresh();
            ItemManager::ShowItem("Lamp");
            if (wrongItem) Select("KeyD1");
            std::string items = ItemManager::SavedText();
            Tap(kN + c.target);
            std::string label = std::string(c.target) + (wrongItem ? " wrong item" : " nothing");
            EXPECT_EQ(NewSounds(), c.sounds) << label;
            EXPECT_EQ(Views(), c.views) << label;
            EXPECT_EQ(Settings::Get(c.key), 0) << label;
            EXPECT_EQ(ItemManager::SavedText(), items) << label;
        }
    }
}

TEST_F(ItemUseTest, ASetTargetMovesOnOrRefusesOnLaterTaps) {
    // Three targets become a passage once set, while Sync keeps refusing even then.
    const TapCase cases[] = {
        {"FrameMove", "issBattery", {"Move"}, {"Next"}},
        {"Totte", "issIronBall", {"Move"}, {"Next"}},
        {"Sync", "issCard", {"NC"}, {"NC"}},
        {"Projector", "issKeyDoor", {"Move"}, {"Next"}},
    };
    for (auto& c : cases) {
        Fresh();
        Settings::Set(c.key, 1);
        // Progress was set without using the item, so the view is entered again to let the target
        // pick it up.
        Reenter();
        Tap(kN + c.target);
        EXPECT_EQ(NewSounds(), c.sounds) << c.target;
        EXPECT_EQ(Views(), c.views) << c.target;
    }
    // The projector leads behind the card once the card is set.
    Fresh();
    Settings::Set("issKeyDoor", 1);
    Settings::Set("issCard", 1);
    // The view is not entered again here, so both keys must be read at the moment of the tap.
    Tap(kN + "Projector");
    EXPECT_EQ(Views(), (Names{"Next2"}));
}

TEST_F(ItemUseTest, ColliderFormTargetsStopTakingTapsOnceSet) {
    for (auto* target : {"SetItem", "Zippo1", "MoaiEye", "Gun"}) {
        Fresh();
        EXPECT_TRUE(Tappable(target)) << target;
    }
    Fresh();
    // Eye1 is the second item the eye accepts; the first table uses Eye2.
    Select("Eye1");
    Tap(kN + "MoaiEye");
    EXPECT_FALSE(Tappable("MoaiEye"));
    EXPECT_EQ(ItemManager::GetSlotItem("Eye1"), nullptr);
    Fresh();
    Settings::Set("issLamp", 1);
    Reenter();
    // The restored state must match the one right after use: the placed item is visible and the
    // target no longer takes taps.
    EXPECT_FALSE(Tappable("SetItem"));
    EXPECT_TRUE(Active(kN + "SetItem/Placed"));
}

TEST_F(ItemUseTest, TheMoaiEyeTakesOnlyTheSelectedOfItsTwoItems) {
    Fresh();
    // Both eyes are in the inventory, in slots of their own, so consuming the wrong one or both
    // would show.
    ItemManager::ShowItem("Eye1");
    Select("Eye2");
    Tap(kN + "MoaiEye");
    EXPECT_EQ(Settings::Get("issEye1"), 1);
    EXPECT_NE(ItemManager::GetSlotItem("Eye1"), nullptr);
    EXPECT_EQ(ItemManager::GetSlotItem("Eye2"), nullptr);
}

TEST_F(ItemUseTest, TheHammerLeavesAfterItsSecondPlace) {
    Fresh();
    Select("Hammer");
    Tap(kN + "Hammer1");
    EXPECT_NE(ItemManager::GetSlotItem("Hammer"), nullptr);
    Reenter();
    Tap(kN + "Hammer1");  // used there already: refused
    // Both taps are read in one go: the hammer is still selected, yet its first place refuses it
    // the second time.
    EXPECT_EQ(NewSounds(), (Names{"Set", "NC"}));
    EXPECT_EQ(Views(), (Names{"NC"}));
    Reenter();
    Tap(kN + "Hammer2");
    EXPECT_EQ(Settings::Get("issHammer2"), 1);
    // The hammer is used up only now that both places are done.
    EXPECT_EQ(ItemManager::GetSlotItem("Hammer"), nullptr);
    EXPECT_EQ(Views(), (Names{"Next"}));
}

TEST_F(ItemUseTest, TheOperaTakesTheItemEveryTimeAndKeepsIt) {
    Fresh();
    Select("Hammer");
    for (int i = 0; i < 2; ++i) {
        size_t saves = 0;
        size_t at = Logged().size();
        Reenter();
        Tap(kN + "Opera");
        auto lines = Logged();
        // Compares whole lines from the position noted before the tap, so earlier saves are not
        // counted.
        for (size_t k = at; k < lines.size(); ++k)
            saves += lines[k].text == "Settings Save.";
        EXPECT_EQ(saves, 1u) << i;
        EXPECT_EQ(NewSounds(), (Names{"Set"})) << i;
        EXPECT_EQ(Views(), (Names{"Next"})) << i;
        // The hammer stays selected, which lets the second round tap the target without choosing
        // it again.
        EXPECT_TRUE(ItemManager::IsSelect("Hammer")) << i;
    }
}

TEST_F(ItemUseTest, TheLastZippoPieceOpensTheLock) {
    Fresh();
    const char* pieces[] = {"Piece1", "Piece2", "Piece3"};
    // The first two pieces only play the setting sound; the third adds the lock's sound after its
    // own.
    const Names expected[] = {{"Set"}, {"Set"}, {"Set", "KeyOpen"}};
    for (size_t i = 0; i < 3; ++i) {
        Select(pieces[i]);
        Tap(kN + "Zippo" + std::to_string(i + 1));
        EXPECT_EQ(NewSounds(), expected[i]) << pieces[i];
    }
}

TEST_F(ItemUseTest, TheGunBringsTheFridgeKeyBack) {
    Fresh();
    // Starts from 0, so the stored 1 below can only come from using the gun.
    Settings::Set("isvKeyReizoD", 0);
    Select("Gun");
    Tap(kN + "Gun");
    EXPECT_EQ(S().prefs().GetInt("isvKeyReizoD", -1), 1);
    EXPECT_EQ(Views(), (Names{"Next"}));
}

TEST_F(ItemUseTest, TheSafeHoleIsBrokenOpenThenTakesTheIronBall) {
    Fresh();
    EXPECT_FALSE(Active(kN + "SafeHole/HoleOpen"));
    Select("IronBall");
    Tap(kN + "SafeHole");  // closed: the ball does nothing
    EXPECT_TRUE(NewSounds().empty());
    EXPECT_EQ(Settings::Get("issIronBall"), 0);
    // The hammer pushes the ball out of the inventory and inherits its selection, which is why the
    // ball has to be added again later.
    Select("Hammer");  // shares the ball's slot
    Tap(kN + "SafeHole");
    EXPECT_EQ(NewSounds(), (Names{"Slash"}));
    EXPECT_TRUE(Active(kN + "SafeHole/HoleOpen"));
    EXPECT_EQ(ItemManager::GetSlotItem("Hammer"), nullptr);
    // The opened hole is saved at once, separately from the ball that goes in later.
    EXPECT_EQ(S().prefs().GetInt("isvHole", -1), 1);
    Tap(kN + "SafeHole");  // open, nothing selected
    EXPECT_TRUE(NewSounds().empty());
    Select("IronBall");
    Tap(kN + "SafeHole");
    EXPECT_EQ(NewSounds(), (Names{"Fall"}));
    EXPECT_EQ(S().prefs().GetInt("issIronBall", -1), 1);
    EXPECT_EQ(ItemManager::GetSlotItem("IronBall"), nullptr);
}

TEST_F(ItemUseTest, ThePuzzleLockLeadsBehindOnceItsPuzzleIsSolved) {
    struct Case {
        int cleared;
        Names sounds;
        Names views;
        int detached;
    };
    // The first tap with the key unlocks the door; these rows describe the second. An unsolved
    // puzzle plays the move sound and opens Next, a solved one silently opens Next2 and stores the
    // detached mark.
    const Case cases[] = {{0, {"Move"}, {"Next"}, 0}, {1, {}, {"Next2"}, 1}};
    for (auto& c : cases) {
        Fresh();
        Select("KeyDoor");
        Tap(kN + "QDoor");
        EXPECT_EQ(NewSounds(), (Names{"KeyOpen"}));
        EXPECT_EQ(Settings::Get("Woodbox1_isUnlocked"), 1);
        Settings::Set("Woodbox1_isCleared", c.cleared);
        Tap(kN + "QDoor");
        EXPECT_EQ(NewSounds(), c.sounds) << c.cleared;
        EXPECT_EQ(Views(), c.views) << c.cleared;
        // With -1 as default, the unsolved row requires a stored 0 and not merely a missing key.
        EXPECT_EQ(S().prefs().GetInt("Woodbox1_isDetached", -1), c.detached) << c.cleared;
    }
}

}  // namespace
