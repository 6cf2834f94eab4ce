// The knob panel turns its knob 45 degrees per press with a 0.3 s tween, hides its buttons
// while a turn or a judgement runs, and judges full sequences after 0.4 s.
#include <gtest/gtest.h>

#include <cmath>

#include "game/panels/input_panel_tsumami.h"
#include "panel_test_support.h"

using game::InputPanelTsumami;
using game::Settings;
using paneltest::Played;

namespace {

// The tests follow three things together: the knob's angle, whether its buttons are shown, and the
// presses collected in ansBuffer.
class KnobPanelTest : public paneltest::PanelTest {
  protected:
    const std::string panel = std::string(kMain) + "Knob/Panel";
    InputPanelTsumami& P() { return Comp<InputPanelTsumami>(panel); }
    float Angle() { return S().world().FindPath(panel + "/Knob")->transform.localEulerAngles.z; }
    // The three buttons must be shown or hidden together. If just some are active, all is false
    // while any is true, and the check records a failure without ending the test.
    bool ButtonsShown() {
        bool all = true, any = false;
        for (int i = 0; i < 3; ++i) {
            bool a = ActiveIn("Knob", "Panel/B" + std::to_string(i));
            all = all && a;
            any = any || a;
        }
        EXPECT_EQ(all, any) << "buttons shown and hidden at once";
        return all;
    }
    // A press and its whole 0.3 s turn.
    void Turn(int i) {
        TapIn("Knob", "Panel/B" + std::to_string(i));
        // The buttons must be gone right after the tap, so that no second press can begin during
        // the turn.
        EXPECT_FALSE(ButtonsShown());
        WaitSeconds(InputPanelTsumami::kTurnSeconds);
    }
};

TEST_F(KnobPanelTest, TheRightSequenceSolvesFourTenthsOfASecondAfterTheLastTurn) {
    Enter("Knob");
    // Button 0 adds 45 degrees and button 1 takes 45 away, so the right sequence 0, 0, 1 passes 45
    // and 90 and ends at 45.
    const float angles[] = {45, 90, 45};
    int press = 0;
    for (int i : {0, 0, 1}) {
        Turn(i);
        EXPECT_FLOAT_EQ(Angle(), angles[press]);
        if (++press < 3) {
            EXPECT_TRUE(ButtonsShown());
        }
    }
    // After the third press the buttons stay hidden although the turn is over, because the
    // judgement is pending.
    EXPECT_FALSE(ButtonsShown());
    // Not yet solved at 0.35 s, solved once 0.4 s have passed.
    WaitSeconds(0.35);
    EXPECT_EQ(Settings::Get("Flag_isCleared"), 0);
    WaitSeconds(0.05);
    EXPECT_EQ(Settings::Get("Flag_isCleared"), 1);
    EXPECT_EQ(Stored("Flag_isCleared"), 1);
    EXPECT_EQ(NewSounds(), (Played{"Switch", "Switch", "Switch", "OK"}));
    EXPECT_TRUE(ActiveIn("Knob", "Panel/LampOK"));
    EXPECT_FALSE(ButtonsShown());
    TapIn("Knob", "Panel/Open");
    EXPECT_EQ(Views(), std::vector<std::string>{"KnobOpen"});
    EXPECT_EQ(NewSounds(), Played{"Open"});
}

TEST_F(KnobPanelTest, AWrongSequenceTurnsBackToZeroAndStartsOver) {
    struct Case {
        std::vector<int> presses;
        float endAngle;
    };
    // Buttons 1 and 2 turn the same way but are different answers.
    const Case cases[] = {{{0, 1, 1}, -45}, {{0, 0, 2}, 45}};
    for (auto& c : cases) {
        ClearData();
        Enter("Knob");
        for (int i : c.presses)
            Turn(i);
        EXPECT_FLOAT_EQ(Angle(), c.endAngle);
        WaitSeconds(0.4);
        EXPECT_EQ(NewSounds(), (Played{"Switch", "Switch", "Switch", "NG"}));
        EXPECT_FALSE(ButtonsShown());
        // The way back to zero takes as long as one turn, and the buttons return after it.
        WaitSeconds(InputPanelTsumami::kTurnSeconds);
        EXPECT_FLOAT_EQ(Angle(), 0);
        EXPECT_TRUE(ButtonsShown());
        EXPECT_TRUE(P().ansBuffer.empty());
        // The right sequence must work straight away; a press left over from the wrong one would
        // shift it and spoil the answer.
        for (int i : {0, 0, 1})
            Turn(i);
        WaitSeconds(0.4);
        EXPECT_EQ(Settings::Get("Flag_isCleared"), 1);
    }
}

TEST_F(KnobPanelTest, LeavingForgetsThePressesAndPutsTheKnobBackAtZero) {
    Enter("Knob");
    Turn(0);
    // The view is left after three frames, well inside the 0.3 s turn, so a tween is still running
    // at that moment.
    TapIn("Knob", "Panel/B0");  // leave in the middle of a turn
    S().Frames(3);
    LeaveAndReturn("Knob");
    EXPECT_FLOAT_EQ(Angle(), 0);
    EXPECT_TRUE(P().ansBuffer.empty());
    EXPECT_TRUE(ButtonsShown());
    // This is longer than a turn, so a tween that carried on after the return would have moved the
    // knob by now.
    WaitSeconds(0.5);
    EXPECT_FLOAT_EQ(Angle(), 0);
    EXPECT_TRUE(ButtonsShown());
}

TEST_F(KnobPanelTest, TurningOneWayWrapsThroughAFullCircleWithoutAJump) {
    Enter("Knob");
    // Ten answers are more than the nine presses made here, so the sequence does not fill up and
    // no judgement turns the knob back.
    P().ans = std::vector<int32_t>(10, 1);
    for (int k = 1; k <= 8; ++k) {
        Turn(0);
        // Adding 360 and taking the remainder makes equal directions compare equal: -45 reads as
        // 315, and the eighth press may leave 360 or 0.
        EXPECT_FLOAT_EQ(std::fmod(Angle() + 360.0f, 360.0f),
                        std::fmod(45.0f * static_cast<float>(k), 360.0f))
            << k;
    }
    TapIn("Knob", "Panel/B0");
    // The ninth press is caught in mid-turn. Going on from the full circle the angle lies between
    // 0 and 45; a turn running back the long way from 360 would read far higher.
    float mid = std::fmod(Angle() + 360.0f, 360.0f);
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 45.0f);
}

TEST_F(KnobPanelTest, ASolvedPanelOpensOnAPressAfterTheRoomIsLoadedAgain) {
    Enter("Knob");
    for (int i : {0, 0, 1})
        Turn(i);
    WaitSeconds(0.4);
    Restart();
    // In the run that solved the panel the buttons stayed hidden; after loading they are shown,
    // and a press opens the view without turning the knob.
    EXPECT_TRUE(ButtonsShown());
    NewSounds();
    TapIn("Knob", "Panel/B1");
    EXPECT_EQ(Views(), std::vector<std::string>{"KnobOpen"});
    EXPECT_EQ(NewSounds(), Played{"Open"});
}

}  // namespace
