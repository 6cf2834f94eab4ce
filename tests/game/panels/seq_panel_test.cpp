// The sequence panel watches the latest presses as a sliding window, solves when they equal
// its answer and its requirement holds, mirrors each accepted press and can open at once.
#include <gtest/gtest.h>

#include "game/panels/input_panel_seq.h"
#include "panel_test_support.h"

using game::InputPanelSeq;
using game::Settings;
using paneltest::Played;

namespace {

class SeqPanelTest : public paneltest::PanelTest {
  protected:
    const std::string panel = std::string(kMain) + "Seq/Panel";
    // Looks the panel up on each call, so a test that enters the view again gets the panel of the
    // new boot.
    InputPanelSeq& P() { return Comp<InputPanelSeq>(panel); }
    // Taps button i and lets its pressed look end.
    void Press(int i) {
        TapIn("Seq", "Panel/B" + std::to_string(i));
        // A second tap during the pressed look is not counted, so without this wait repeated
        // presses of one button would be lost.
        WaitSeconds(0.1);
    }
    // Collects the last word of each mirrored line, which is the button's number, in the order of
    // the presses. It reads the whole log, so a test that wants only later presses has to compare
    // sizes.
    std::vector<std::string> Mirrored() {
        std::vector<std::string> out;
        for (auto& l : Logged())
            if (l.text.starts_with("MessageSink Clock got ButtonPress "))
                out.push_back(l.text.substr(l.text.rfind(' ') + 1));
        return out;
    }
};

// The answer is 2, 0, 1. After three presses the window holds 1, 2, 0, which is full but wrong.
// The fourth press drops the leading 1 and leaves 2, 0, 1, so a wrong start needs no reset.
TEST_F(SeqPanelTest, TheWindowSlidesUntilItEqualsTheAnswer) {
    Enter("Seq");
    for (int i : {1, 2, 0}) {
        Press(i);
        EXPECT_EQ(Settings::Get("Moai_isCleared"), 0);
    }
    Press(1);
    EXPECT_EQ(Settings::Get("Moai_isCleared"), 1);
    EXPECT_EQ(Stored("Moai_isCleared"), 1);
    EXPECT_EQ(NewSounds(), (Played{"Switch", "Switch", "Switch", "Switch", "OK"}));
    EXPECT_TRUE(ActiveIn("Seq", "Panel/LampOK"));
    EXPECT_EQ(Mirrored(), (std::vector<std::string>{"1", "2", "0", "1"}));
    EXPECT_EQ(Views(), std::vector<std::string>{"Seq"});
}

TEST_F(SeqPanelTest, APressShowsItsLookForATenthOfASecondAndCountsOnce) {
    Enter("Seq");
    const std::string b2 = panel + "/B2";
    TapIn("Seq", "Panel/B2");
    TapIn("Seq", "Panel/B2");
    EXPECT_EQ(SpriteOf(b2), "sprites/pressed.png");
    EXPECT_EQ(P().ansBuffer, std::vector<int32_t>{2});
    WaitSeconds(0.1);
    EXPECT_EQ(SpriteOf(b2), "");
    EXPECT_EQ(NewSounds(), Played{"Switch"});
}

// The presses 2 and 0 followed by 1 would be the answer, so the panel stays unsolved only because
// leaving emptied the buffer.
TEST_F(SeqPanelTest, PressesBeforeLeavingDoNotCount) {
    Enter("Seq");
    Press(2);
    Press(0);
    LeaveAndReturn("Seq");
    EXPECT_TRUE(P().ansBuffer.empty());
    Press(1);
    EXPECT_EQ(Settings::Get("Moai_isCleared"), 0);
}

// From the third press on the window equals 1, 1, 1, but isOnLamp at 1 blocks the solution without
// a refusal sound. Setting it to 0 solves nothing by itself: the check runs on a press, and the
// next 1 slides the window to 1, 1, 1 again.
TEST_F(SeqPanelTest, AFailingRequirementRefusesUntilItHoldsAndTheNextFittingPressSolves) {
    Enter("Seq");
    P().ans = {1, 1, 1};
    Settings::Set("isOnLamp", 1);
    for (int i = 0; i < 4; ++i)
        Press(1);
    EXPECT_EQ(Settings::Get("Moai_isCleared"), 0);
    EXPECT_EQ(NewSounds(), Played(4, "Switch"));
    Settings::Set("isOnLamp", 0);
    Press(1);
    EXPECT_EQ(Settings::Get("Moai_isCleared"), 1);
    EXPECT_EQ(NewSounds(), (Played{"Switch", "OK"}));
}

TEST_F(SeqPanelTest, OpenAfterClearAutoMovesOnOnlyWhenOpeningIsAllowed) {
    for (bool allowed : {true, false}) {
        ClearData();
        Enter("Seq");
        P().OpenAfterClearAuto = true;
        P().OpenAfterClear = allowed;
        // Three different buttons, so no wait is needed between the taps: the latch belongs to
        // each button.
        for (int i : {2, 0, 1})
            TapIn("Seq", "Panel/B" + std::to_string(i));
        EXPECT_EQ(Settings::Get("Moai_isCleared"), 1);
        EXPECT_EQ(Views(), std::vector<std::string>{allowed ? "SeqOpen" : "Seq"});
        Played tail = {"OK"};
        if (allowed) tail.push_back("Open");
        auto sounds = NewSounds();
        // Removes the three Switch sounds of the presses, leaving what solving and opening played.
        sounds.erase(sounds.begin(), sounds.begin() + 3);
        EXPECT_EQ(sounds, tail) << allowed;
    }
}

TEST_F(SeqPanelTest, OnASolvedPanelAPressOpensIsNotMirroredAndLeavesTheButtonLatched) {
    Enter("Seq");
    for (int i : {2, 0, 1})
        Press(i);
    size_t mirrored = Mirrored().size();
    NewSounds();
    TapIn("Seq", "Panel/B0");
    EXPECT_EQ(Views(), std::vector<std::string>{"SeqOpen"});
    EXPECT_EQ(NewSounds(), Played{"Open"});
    EXPECT_EQ(Mirrored().size(), mirrored);
    // The press that opens the target view leaves its button latched, and the latch must be gone
    // after the way back or the button would ignore further taps.
    EXPECT_TRUE(Comp<game::InputPanelSeqButton>(panel + "/B0").isPress);
    Tap(std::string(kMain) + "SeqOpen/Back");
    EXPECT_FALSE(Comp<game::InputPanelSeqButton>(panel + "/B0").isPress);
}

}  // namespace
