// The keypad fills its windows key by key, checks the code on the enter key, and once solved
// shows the answer, keeps its cleared key and opens the way to its target view.
#include <gtest/gtest.h>

#include "game/panels/input_panel_num.h"
#include "panel_test_support.h"

using game::InputPanelNum;
using game::Settings;
using paneltest::Played;

namespace {

class NumberPanelTest : public paneltest::PanelTest {
  protected:
    // Puts each window in brackets, so an empty one shows as [] and a two-character [12] differs
    // from [1][2].
    std::string Windows(const std::string& view = "Keypad") {
        std::string out;
        auto& panel = Comp<InputPanelNum>(std::string(kMain) + view + "/Panel");
        for (auto& t : panel._text)
            out += "[" + t->text + "]";
        return out;
    }
    void Keys(const std::vector<std::string>& keys, const std::string& view = "Keypad") {
        for (auto& k : keys)
            TapIn(view, "Panel/" + k);
    }
};

// Four keys fill the four windows, so K4 finds none free and neither changes a text nor makes a
// sound. The enter key then compares 1231 with the answer 1234, which empties every window and
// plays NG.
TEST_F(NumberPanelTest, KeysFillTheWindowsInOrderAndKeysBeyondTheLastAreIgnored) {
    Enter("Keypad");
    Keys({"K1", "K2", "K3", "K1"});
    EXPECT_EQ(Windows(), "[1][2][3][1]");
    EXPECT_EQ(NewSounds(), (Played{"Switch", "Switch", "Switch", "Switch"}));
    Keys({"K4"});
    EXPECT_EQ(Windows(), "[1][2][3][1]");
    EXPECT_EQ(NewSounds(), Played{});
    Keys({"KOk"});
    EXPECT_EQ(Windows(), "[][][][]");
    EXPECT_EQ(NewSounds(), Played{"NG"});
    EXPECT_EQ(Settings::Get("Woodbox1_isCleared"), 0);
}

// The answer is 1234. K12, K3 and K4 fill only three windows, yet 12 + 3 + 4 joins to the same
// text, so the number of filled windows does not matter. A wrong code empties the windows, while
// the right one stays on show.
TEST_F(NumberPanelTest, TheEnterKeyComparesTheConcatenatedWindowsWithTheAnswer) {
    struct Case {
        std::vector<std::string> keys;
        bool solves;
        const char* windowsAfter;
    };
    const Case cases[] = {
        {{"K1", "K2", "K3", "K4"}, true, "[1][2][3][4]"},
        {{"K12", "K3", "K4"}, true, "[12][3][4][]"},  // a two-character key fills one window
        {{"K1", "K2", "K3"}, false, "[][][][]"},      // too short
        {{"K4", "K3", "K2", "K1"}, false, "[][][][]"},
        {{}, false, "[][][][]"},
    };
    for (auto& c : cases) {
        // A solved case stores its cleared key, and a panel entered with that key set starts out
        // solved, so each case needs fresh data.
        ClearData();
        Enter("Keypad");
        Keys(c.keys);
        // Drops the sounds of the typed keys, so that the check below sees just the sound of the
        // enter key.
        NewSounds();
        Keys({"KOk"});
        SCOPED_TRACE(c.windowsAfter);
        EXPECT_EQ(Windows(), c.windowsAfter);
        EXPECT_EQ(NewSounds(), Played{c.solves ? "OK" : "NG"});
        EXPECT_EQ(ActiveIn("Keypad", "Panel/LampOK"), c.solves);
        // Two booleans that must differ: LampNG is lit exactly when the code did not solve the
        // panel.
        EXPECT_NE(ActiveIn("Keypad", "Panel/LampNG"), c.solves);
        // Stored gives -1 for a key that was never written, so comparing with 1 accepts both a
        // missing key and a 0 as unsolved.
        EXPECT_EQ(Stored("Woodbox1_isCleared") == 1, c.solves);
        EXPECT_EQ(Views(), std::vector<std::string>{"Keypad"});
    }
}

TEST_F(NumberPanelTest, LeavingForgetsAHalfTypedCode) {
    Enter("Keypad");
    Keys({"K1", "K2"});
    LeaveAndReturn("Keypad");
    EXPECT_EQ(Windows(), "[][][][]");
    // Had K1 and K2 survived the leave, these keys would make 1212 and the enter key would refuse
    // it. Solving proves that the typed code is gone, not just its display.
    Keys({"K1", "K2", "K3", "K4", "KOk"});
    EXPECT_EQ(Settings::Get("Woodbox1_isCleared"), 1);
}

TEST_F(NumberPanelTest, ASolvedPanelShowsItsAnswerAndEveryInputOpensTheTargetView) {
    for (const char* input : {"K3", "KOk", "Open"}) {
        ClearData();
        Enter("Keypad");
        Keys({"K1", "K2", "K3", "K4", "KOk"});
        // Coming back makes the view set itself up from the cleared key, so the answer in the
        // windows is not merely what was typed.
        LeaveAndReturn("Keypad");
        SCOPED_TRACE(input);
        EXPECT_EQ(Windows(), "[1][2][3][4]");
        EXPECT_TRUE(ActiveIn("Keypad", "Panel/LampOK"));
        EXPECT_FALSE(ActiveIn("Keypad", "Panel/LampNG"));
        NewSounds();
        TapIn("Keypad", std::string("Panel/") + input);
        EXPECT_EQ(Views(), std::vector<std::string>{"KeypadOpen"});
        EXPECT_EQ(NewSounds(), Played{"Open"});
        EXPECT_EQ(S().prefs().GetString("CurrentFrame", ""), "KeypadOpen");
    }
}

TEST_F(NumberPanelTest, ThePanelOpensOnlyOnceSolved) {
    Enter("Keypad");
    TapIn("Keypad", "Panel/Open");
    EXPECT_EQ(Views(), std::vector<std::string>{"Keypad"});
    EXPECT_EQ(NewSounds(), Played{});
}

// This panel has two windows and the answer 12. Once it is solved, keys and the enter key are
// silent, change no window and leave the player in the view.
TEST_F(NumberPanelTest, WithoutOpenAfterClearASolvedPanelIgnoresKeys) {
    Enter("Keypad2");
    Keys({"K1", "K2", "KOk"}, "Keypad2");
    EXPECT_EQ(NewSounds(), (Played{"Switch", "Switch", "OK"}));
    Keys({"K1", "KOk"}, "Keypad2");
    EXPECT_EQ(NewSounds(), Played{});
    EXPECT_EQ(Windows("Keypad2"), "[1][2]");
    EXPECT_EQ(Views(), std::vector<std::string>{"Keypad2"});
}

// With four windows, O and K go into the third and fourth. The typed 1 and the empty second window
// stay as they were, and the message does not mark the panel as solved.
TEST_F(NumberPanelTest, SetClearedTextWritesOKIntoTheLastTwoWindows) {
    Enter("Keypad");
    Keys({"K1"});
    S().world().SendMessage(S().world().FindPath(std::string(kMain) + "Keypad/Panel"),
                            "SetClearedText");
    EXPECT_EQ(Windows(), "[1][][O][K]");
    EXPECT_EQ(Settings::Get("Woodbox1_isCleared"), 0);
}

TEST_F(NumberPanelTest, TheClearedKeySurvivesARestart) {
    Enter("Keypad");
    Keys({"K1", "K2", "K3", "K4", "KOk"});
    Restart();
    EXPECT_EQ(Views(), std::vector<std::string>{"Keypad"});
    EXPECT_EQ(Windows(), "[1][2][3][4]");
    EXPECT_TRUE(ActiveIn("Keypad", "Panel/LampOK"));
}

}  // namespace
