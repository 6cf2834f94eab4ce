// The bomb panel starts the countdown, defuses it on the right dials at stop and otherwise
// sets the bomb off; the white-out fades in over 300 physics steps and opens the door view.
#include <gtest/gtest.h>

#include "game/items/item_manager.h"
#include "game/panels/bomb_timer.h"
#include "game/panels/input_panel_bomb.h"
#include "panel_test_support.h"

using game::BombTimer;
using game::InputPanelBomb;
using game::Settings;
using game::WhiteOut;
using paneltest::Played;

namespace {

// The accessors look their component up on each call, so they stay valid after a restart. The
// timer, its display and the white-out live under /BombTimer, outside the panel's view, and the
// countdown therefore goes on while the player is elsewhere.
class BombTest : public paneltest::PanelTest {
  protected:
    const std::string panel = std::string(kMain) + "Bomb/Panel";
    BombTimer& Timer() { return Comp<BombTimer>("/BombTimer"); }
    WhiteOut& White() { return Comp<WhiteOut>("/BombTimer/WhiteOut"); }
    std::string Display() { return Comp<eng::Text>("/BombTimer/Display").text; }
    // Counts how often the countdown was started by its log line. The text is compared exactly, so
    // it must be spelled as the timer writes it.
    size_t Starts() {
        size_t n = 0;
        for (auto& l : Logged())
            if (l.text == "Bomg StartTimer") ++n;
        return n;
    }
    void Step(const std::string& what) { TapIn("Bomb", "Panel/" + what); }
    // Right settings are 1, 2, 0.
    void SetRight() {
        // From dials at 0, one step sets D0 to 1, two steps set D1 to 2, and D2 is already right.
        Step("D0/up");
        Step("D1/up");
        Step("D1/up");
    }
    // One physics step of exactly 0.02 s.
    void PhysicsStep() { S().world().Step(eng::World::kPhysicsStep); }
};

// Part seconds are cut off, not rounded: 1199.5 gives 19:59 and 59.99 gives 0:59. Seconds are
// padded to two digits, minutes are not, as 1:05 shows.
TEST_F(BombTest, TheTimeShowsAsMinutesAndTwoDigitSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {{1201, "20:01"}, {1199.5f, "19:59"}, {65.2f, "1:05"},
                          {60, "1:00"},    {59.99f, "0:59"},   {0, "0:00"}};
    for (auto& c : cases)
        EXPECT_EQ(BombTimer::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(BombTest, TheFirstVisitStartsTheCountdownAndLaterVisitsLeaveItRunning) {
    Enter("Bomb");
    EXPECT_TRUE(LogHas("Bomb OnEnabled"));
    EXPECT_EQ(Starts(), 1u);
    EXPECT_EQ(Display(), "20:00");
    EXPECT_FALSE(Timer().paused);
    WaitSeconds(2);
    // If every opening of the view started the timer, this would log a second start and show 20:00
    // instead of 19:58.
    LeaveAndReturn("Bomb");
    EXPECT_EQ(Starts(), 1u);
    EXPECT_EQ(Display(), "19:58");
}

TEST_F(BombTest, RightDialsAtStopDefuseAndFreezeTheDisplay) {
    Enter("Bomb");
    SetRight();
    // NewSounds returns what was played since the last call, so this call drops the clicks of the
    // three dial steps.
    NewSounds();
    Step("Stop");
    EXPECT_EQ(NewSounds(), (Played{"Switch", "OK"}));
    EXPECT_TRUE(ActiveIn("Bomb", "Panel/Stop/On"));
    EXPECT_TRUE(Timer().paused);
    EXPECT_TRUE(LogHas("Bomg StopTimer"));
    EXPECT_TRUE(ActiveIn("Bomb", "Panel/LampOK"));
    EXPECT_EQ(Settings::Get("Bomb_isCleared"), 1);
    std::string frozen = Display();
    WaitSeconds(3);
    EXPECT_EQ(Display(), frozen);
    EXPECT_FALSE(ActiveIn("Bomb", "Panel/Stop/On"));
    // After defusing, the dials and the stop button are dead: no sound, no change of setting and
    // no explosion, although the tap on D2 would have made the dials wrong.
    Step("D2/up");
    Step("Stop");
    EXPECT_EQ(NewSounds(), Played{});
    EXPECT_EQ(Comp<InputPanelBomb>(panel).button_idx, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_FALSE(Active("/BombTimer/WhiteOut"));
}

// The explosion sends CloseHint once, so counting that message counts explosions. The second tap
// must add neither a message nor a sound.
TEST_F(BombTest, ASecondStopTapWhileThePressedLookShowsIsIgnored) {
    Enter("Bomb");
    Step("Stop");  // wrong dials: the bomb goes off
    Step("Stop");
    size_t hints = 0;
    for (auto& l : Logged())
        if (l.text == "MessageSink HintManager got CloseHint") ++hints;
    EXPECT_EQ(hints, 1u);
    EXPECT_EQ(NewSounds(), (Played{"Switch", "Bomb_Long"}));
    // The button comes up again after a tenth of a second even though the bomb has gone off.
    WaitSeconds(0.1);
    EXPECT_FALSE(Comp<game::ButtonStop>(panel + "/Stop").isPress);
    EXPECT_FALSE(ActiveIn("Bomb", "Panel/Stop/On"));
}

// Follows a whole explosion: the effects of the tap itself, the fade up to full white, then the
// change of view with its save.
TEST_F(BombTest, AWrongStopExplodesAtOnceAndTheWhiteOutOpensTheDoorViewAfter300Steps) {
    Enter("Bomb");
    // The item detail is opened beforehand so that the explosion has something to close.
    game::ItemManager::ShowItem("Board1");
    game::ItemManager::ShowDetail("Board1");
    ASSERT_TRUE(Active("/ItemManager/ItemDetail"));
    Step("D0/up");
    WaitSeconds(1);
    std::string shown = Display();
    NewSounds();
    Step("Stop");
    EXPECT_EQ(NewSounds(), (Played{"Switch", "Bomb_Long"}));
    EXPECT_TRUE(Timer().paused);
    EXPECT_TRUE(Active("/BombTimer/WhiteOut"));
    EXPECT_FALSE(Active("/ItemManager/ItemDetail"));
    EXPECT_TRUE(LogHas("MessageSink HintManager got CloseHint"));
    EXPECT_EQ(Display(), shown);

    // The loop runs on the white-out's own counter because the tap may already have advanced it by
    // some steps. Full white comes with step 125, which is 2.5 s at 0.02 s a step.
    while (White().cnt < 124)
        PhysicsStep();
    EXPECT_LT(White()._alpha, 1.0f);
    PhysicsStep();
    EXPECT_EQ(White()._alpha, 1.0f);
    EXPECT_EQ(Comp<eng::SpriteRenderer>("/BombTimer/WhiteOut").color, (eng::Color{1, 1, 1, 1}));
    // The white stays until step 300, 6 s in all. At 299 the bomb view is still showing; the next
    // step opens the door view, hides the white-out and saves.
    while (White().cnt < 299)
        PhysicsStep();
    EXPECT_EQ(Views(), std::vector<std::string>{"Bomb"});
    PhysicsStep();
    EXPECT_EQ(Views(), std::vector<std::string>{"BombDoor"});
    EXPECT_FALSE(Active("/BombTimer/WhiteOut"));
    EXPECT_EQ(S().prefs().GetString("CurrentFrame", ""), "BombDoor");
    EXPECT_EQ(Stored("Bomb_Num0"), 1);
}

TEST_F(BombTest, ReturningAfterAnExplosionStartsAFullCountdownWithTheDialsAsLeft) {
    Enter("Bomb");
    Step("D1/down");
    // The message sets the bomb off directly, so no stop tap is needed. The wait of 7 s then
    // outlasts the 6 s white-out.
    S().world().SendMessage(S().world().FindPath("/BombTimer"), "Bomb");
    WaitSeconds(7);
    ASSERT_EQ(Views(), std::vector<std::string>{"BombDoor"});
    Tap(std::string(kMain) + "BombDoor/Back");
    Tap(std::string(kMain) + "N/ToBomb");
    EXPECT_EQ(Starts(), 2u);
    EXPECT_EQ(Display(), "20:00");
    EXPECT_FALSE(Active("/BombTimer/WhiteOut"));
    // One step down from 0 wraps to 3, and that setting is still there after the explosion
    // although the countdown begins anew.
    EXPECT_EQ(SpriteOf(panel + "/D1"), "sprites/w3.png");
}

// A frame of 5 s overshoots a countdown of 0.5 s by 4.5 s. The timer must stop at exactly 0 and
// not go negative, and the explosion must still happen.
TEST_F(BombTest, ReachingZeroExplodesEvenInOneLongFrame) {
    for (double frame : {1.0 / 60, 5.0}) {
        ClearData();
        Boot("panels");
        // The short time is set before the panel is opened, because the first visit starts the
        // countdown.
        Timer().startTime = 0.5f;
        Tap(std::string(kMain) + "N/ToBomb");
        S().world().Step(frame);
        WaitSeconds(0.5);
        EXPECT_EQ(Timer().timer, 0.0f) << frame;
        EXPECT_EQ(Display(), "0:00") << frame;
        EXPECT_TRUE(LogHas("MessageSink HintManager got CloseHint")) << frame;
    }
}

// The tap neither stops the fade nor hides the picture: the counter has moved on and the white-out
// is still active.
TEST_F(BombTest, ATapOnTheWhiteOutIsOnlyLogged) {
    Enter("Bomb");
    S().world().SendMessage(S().world().FindPath("/BombTimer"), "Bomb");
    int before = White().cnt;
    Tap("/BombTimer/WhiteOut");
    EXPECT_TRUE(LogHas("WhiteOut tapped"));
    EXPECT_GT(White().cnt, before);
    EXPECT_TRUE(Active("/BombTimer/WhiteOut"));
}

// The defused flag is absent from the store, not stored as 0. The right dials come back, yet the
// lamp stays dark, since loading them does not count as pressing stop.
TEST_F(BombTest, DialSettingsSurviveARestartButTheDefusedStateDoesNot) {
    Enter("Bomb");
    SetRight();
    Step("Stop");
    Restart();
    EXPECT_EQ(Settings::Get("Bomb_isCleared"), 0);
    EXPECT_EQ(S().prefs().FindInt("Bomb_isCleared"), std::nullopt);
    EXPECT_EQ(Comp<InputPanelBomb>(panel).button_idx, (std::vector<int32_t>{1, 2, 0}));
    EXPECT_FALSE(Timer().paused);
    EXPECT_FALSE(ActiveIn("Bomb", "Panel/LampOK"));
}

TEST_F(BombTest, TheSecondHintShowsOnceTheBallIsInPlace) {
    for (int ball : {0, 1}) {
        ClearData();
        Boot("panels");
        // The setting is made before the view is opened, and the hint is looked at right after.
        Settings::Set("issBall", ball);
        Tap(std::string(kMain) + "N/ToBomb");
        EXPECT_EQ(ActiveIn("Bomb", "Hint/Hint2"), ball == 1) << ball;
    }
}

}  // namespace
