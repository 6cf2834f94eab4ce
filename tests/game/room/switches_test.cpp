// The room's switches and devices: the projector switch, the turtle, the fire, the lamp switch,
// the car's button, the two conditional view movers and the following shadow.
#include <gtest/gtest.h>

#include "engine/anim/motion.h"
#include "game/room/room_test_support.h"
#include "game/room/switches.h"

namespace {

using Names = std::vector<std::string>;
// One simulated frame at 60 per second. Timing checks allow this much slack, because a delay can
// only be seen to end on a frame.
constexpr double kFrame = 1.0 / 60.0;
// Ends in a slash so that object names can be appended directly. A view's own name, as passed to
// StartIn and Open, carries no such prefix.
const std::string kDev = "/FrameManager/Main/Devices/";

class SwitchesTest : public roomtest::RoomTest {};

// The same object is tapped three times and does something else each time: the first tap uses up
// the selected card, the second turns the switch, and the third falls into the delay before the
// view changes.
TEST_F(SwitchesTest, TheProjectorTakesItsItemThenTurnsOnceAndShowsTheFilm) {
    StartIn("Devices");
    EXPECT_FALSE(Active(kDev + "Projector/Sw1"));
    EXPECT_FALSE(Active(kDev + "Projector/Sw2"));
    Select("Card");
    size_t sounds = PlayCount();
    Tap(kDev + "Projector");
    EXPECT_EQ(Stored("issCard"), 1);
    EXPECT_FALSE(InBar("Card"));
    EXPECT_TRUE(Active(kDev + "Projector/Sw1"));
    EXPECT_FALSE(Active(kDev + "Projector/Sw2"));
    EXPECT_EQ(Views(), Names{"Devices"});

    Tap(kDev + "Projector");
    EXPECT_EQ(Stored("Switch_Num"), 1);
    EXPECT_FALSE(Active(kDev + "Projector/Sw1"));
    EXPECT_TRUE(Active(kDev + "Projector/Sw2"));
    Tap(kDev + "Projector");  // during the wait: nothing more
    // Waits 0.8 - 0.05 = 0.75 s, when the view must still be the old one. The next two frames
    // bring the waited time to about 0.783 s, so the change has to fall within those two frames.
    S().Wait(0.8 - 3 * kFrame);
    EXPECT_EQ(Views(), Names{"Devices"});
    S().Wait(2 * kFrame);
    EXPECT_EQ(Views(), Names{"A"});
    // One sound for the card and one for the turn: neither the tap during the wait nor the view
    // change adds another.
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Set", "Change"}));
}

TEST_F(SwitchesTest, TheTurtleShowsItsTwoPicturesHalfASecondApart) {
    StartIn("Devices");
    Select("Turtle");
    size_t sounds = PlayCount(), saves = Saves();
    Tap(kDev + "Turtle");
    // Saved and taken from the bar before the first picture shows.
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(Stored("issTurtle"), 1);
    EXPECT_FALSE(InBar("Turtle"));
    EXPECT_TRUE(Active(kDev + "Turtle/Shell"));
    EXPECT_FALSE(Active(kDev + "Turtle/Head"));
    S().Wait(0.5);
    EXPECT_TRUE(Active(kDev + "Turtle/Head"));
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Set", "Set2"}));
    // The second picture waits half a second and then shows on a frame, so the gap may be off by
    // up to one frame; 1e-6 absorbs floating-point rounding.
    EXPECT_NEAR(PlayedAt("Set2") - PlayedAt("Set"), 0.5, kFrame + 1e-6);
    // With the item in place the turtle acts as a way to view A, so this tap plays "Move" and does
    // not repeat the setting sounds.
    Tap(kDev + "Turtle");
    EXPECT_EQ(Views(), Names{"A"});
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Set", "Set2", "Move"}));
}

TEST_F(SwitchesTest, ATurtleTapDuringTheWaitLeavesAndTheNextVisitShowsBothPictures) {
    StartIn("Devices");
    Select("Turtle");
    size_t sounds = PlayCount();
    Tap(kDev + "Turtle");
    // Comes before the half second is over. The first tap has already stored the item, so this one
    // counts as a visit with the turtle in place and moves on.
    Tap(kDev + "Turtle");
    EXPECT_EQ(Views(), Names{"A"});
    // Leaving the view ended the showing sequence.
    S().Wait(0.6);
    // The 0.6 s wait is longer than the 0.5 s delay, so a sequence that outlived the view would
    // have added "Set2" here.
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Set", "Move"}));
    // No time passes before the checks: on activation both pictures come from the stored progress,
    // not from a restarted sequence.
    Open("Devices");
    EXPECT_TRUE(Active(kDev + "Turtle/Shell"));
    EXPECT_TRUE(Active(kDev + "Turtle/Head"));
}

TEST_F(SwitchesTest, TheTurtleAndTheFireRefuseWithoutTheirItem) {
    struct Case {
        const char* target;
        const char* selected;  // nullptr: nothing selected
    };
    // Each target is tried with an empty selection and with the other one's item, since a check
    // for "something is selected" alone would pass the first kind and fail the second.
    for (const Case& c : {Case{"Turtle", nullptr}, Case{"Turtle", "Zippo"}, Case{"Fire", nullptr},
                          Case{"Fire", "Turtle"}}) {
        // Every case needs a new game; otherwise items and progress from the case before would
        // still be stored when the room boots.
        ClearData();
        StartIn("Devices");
        if (c.selected) Select(c.selected);
        size_t sounds = PlayCount(), saves = Saves();
        Tap(kDev + c.target);
        EXPECT_EQ(Views(), Names{"C"}) << c.target;
        EXPECT_EQ(SoundsFrom(sounds), Names{"NC"}) << c.target;
        EXPECT_EQ(Saves(), saves) << c.target;
        // The guard is needed because InBar takes a std::string, which must not be built from a
        // null pointer.
        if (c.selected) {
            EXPECT_TRUE(InBar(c.selected)) << c.target;
        }
        EXPECT_EQ(Value("isFire"), 0);
        EXPECT_EQ(Value("issTurtle"), 0);
    }
}

TEST_F(SwitchesTest, TheFireIsLitWithItsItemAndThenAlwaysRefuses) {
    StartIn("Devices");
    Select("Zippo");
    size_t sounds = PlayCount();
    Tap(kDev + "Fire");
    EXPECT_EQ(Stored("issZippo"), 1);
    EXPECT_EQ(Stored("isFire"), 1);
    EXPECT_FALSE(InBar("Zippo"));
    EXPECT_EQ(Views(), Names{"A"});
    // The first tap moved to view A, so the view has to be shown again before the fire can be
    // tapped a second time.
    Open("Devices");
    Tap(kDev + "Fire");
    EXPECT_EQ(Views(), Names{"C"});
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Set", "NC"}));
}

TEST_F(SwitchesTest, TheLampSwitchPressesUntilTheLampIsOnAndThenDoesNothing) {
    StartIn("Devices");
    const std::string sw = kDev + "LampSwitch";
    size_t sounds = PlayCount(), saves = Saves();
    Tap(sw);
    EXPECT_TRUE(Active(sw + "/On"));
    EXPECT_EQ(Value("isOnLamp"), 0);
    EXPECT_EQ(Saves(), saves);
    S().Wait(0.1);
    EXPECT_FALSE(Active(sw + "/On"));

    // Set directly, without going through the lamp item: the switch reads this value at the tap,
    // so no reopening of the view is needed.
    game::Settings::Set("issLamp", 1);
    Tap(sw);
    EXPECT_EQ(Stored("isOnLamp"), 1);
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_TRUE(Active(kDev + "Lamp/Light"));  // the lamp's prop answered "Show"
    S().Wait(0.1);

    // Now that isOnLamp is 1 the switch ignores the tap entirely: no pressed picture, no sound and
    // no save. The two clicks counted below belong to the earlier taps.
    Tap(sw);
    EXPECT_FALSE(Active(sw + "/On"));
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Click", "Click"}));
    EXPECT_EQ(Saves(), saves + 1);
}

TEST_F(SwitchesTest, TheCarButtonLightsItsDisplayOnlyWithTheBattery) {
    StartIn("Devices");
    const std::string car = kDev + "Car";
    size_t sounds = PlayCount(), saves = Saves();
    Tap(car);
    EXPECT_TRUE(Active(car + "/On"));
    // Five times the 0.1 s that the display takes with the battery, so a display that merely came
    // late would be caught.
    S().Wait(0.5);
    EXPECT_FALSE(Active(kDev + "Display"));
    EXPECT_EQ(SoundsFrom(sounds), Names{"Switch"});
    EXPECT_EQ(Saves(), saves);

    game::Settings::Set("issBattery", 1);
    sounds = PlayCount();
    Tap(car);
    EXPECT_EQ(Stored("CarSwitch_isPushed"), 1);
    // The press is stored at the tap itself, while the picture and its "Pi" follow 0.1 s later.
    EXPECT_FALSE(Active(kDev + "Display"));
    S().Wait(0.1);
    EXPECT_TRUE(Active(kDev + "Display"));
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Switch", "Pi"}));
    EXPECT_NEAR(PlayedAt("Pi") - PlayedAt("Switch"), 0.1, kFrame + 1e-6);

    Tap(car);
    S().Wait(0.2);
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Switch", "Pi"}));
    EXPECT_FALSE(Active(car + "/On"));

    // Leaving and returning activates the view anew. The display must then show at once from the
    // stored press, without another tap or delay.
    Open("A");
    Open("Devices");
    EXPECT_TRUE(Active(kDev + "Display"));
}

TEST_F(SwitchesTest, TheConditionalMoversChooseTheirView) {
    struct Case {
        const char* mover;
        std::vector<std::pair<const char*, int32_t>> progress;
        Names view;
        Names sounds;
        size_t errors = 0;
    };
    // The Board rows fix the order of the checks: Board_isCleared alone leads to A, Moai_isCleared
    // alone to B, and with both set B wins, so the Moai condition takes precedence.
    const Case cases[] = {
        {"Fridge", {}, {"C"}, {"NC"}},
        {"Fridge", {{"ReizoD_isUnlocked", 1}}, {"A"}, {"Move"}},
        // The requirement holds but no view is set: no sound, no value change.
        {"FridgeNoView", {}, {"Devices"}, {}},
        {"Board", {}, {"C"}, {"NC"}},
        {"Board", {{"Board_isCleared", 1}}, {"A"}, {"Move"}},
        {"Board", {{"Moai_isCleared", 1}}, {"B"}, {"Move2"}},
        {"Board", {{"Board_isCleared", 1}, {"Moai_isCleared", 1}}, {"B"}, {"Move2"}},
        {"BoardNoNC", {}, {"Devices"}, {"NC"}},
        // An empty second list always holds; with its view unset the mover reports it and the
        // player stays in the view rather than in none.
        {"BoardNoView", {}, {"Devices"}, {"Move2"}, 1},
    };
    for (const Case& c : cases) {
        ClearData();
        StartIn("Devices");
        // Progress changes after the view is already open, so a mover has to read it at the tap
        // and not when it was activated.
        for (auto& [key, v] : c.progress)
            game::Settings::Set(key, v);
        size_t sounds = PlayCount();
        Tap(kDev + c.mover);
        std::string label = std::string(c.mover) + " with " + std::to_string(c.progress.size());
        EXPECT_EQ(Views(), c.view) << label;
        EXPECT_EQ(SoundsFrom(sounds), c.sounds) << label;
        // Only a fridge that really moved the player records its opening. FridgeNoView meets its
        // requirement as well, yet the value must stay 0.
        bool opened = std::string(c.mover) == "Fridge" && c.view == Names{"A"};
        EXPECT_EQ(Value("ReizoDHacchi_isOpened"), opened ? 1 : 0) << label;
        EXPECT_EQ(Errors(), c.errors) << label;
    }
}

TEST_F(SwitchesTest, TheShadowFollowsItsTargetSidewaysInWorldSpace) {
    StartIn("Devices");
    auto* body = S().Resolve(kDev + "Walker/Body");
    auto* shadow = S().Resolve(kDev + "Floor/Shadow");
    eng::Vec3 before = shadow->WorldPosition();
    // The body moves on all three axes, so a shadow that copied height or depth as well would show
    // up in the checks below.
    eng::SetWorldPosition(*body, {2.5f, 9, 1});
    S().Frames(1);
    eng::Vec3 after = shadow->WorldPosition();
    // Body and shadow hang under different parents, so the comparison uses world positions; local
    // ones need not agree.
    EXPECT_FLOAT_EQ(after.x, 2.5f);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_FLOAT_EQ(after.z, before.z);
}

}  // namespace
