// Picture dials step through their sprites; the image panel solves on the step (or on its OK
// button), sends its clear messages, forwards or opens, and keeps its dial settings.
#include <gtest/gtest.h>

#include "game/panels/input_panel_image.h"
#include "panel_test_support.h"

using game::InputPanelImage;
using game::Settings;
using paneltest::Played;

namespace {

// The panel component is looked up on each call, so P() stays valid after a restart. Settings made
// through it, such as okButton, belong to the loaded object and are made after entering.
class ImagePanelTest : public paneltest::PanelTest {
  protected:
    const std::string panel = std::string(kMain) + "Image/Panel";
    InputPanelImage& P() { return Comp<InputPanelImage>(panel); }
    void Step(const std::string& what) { TapIn("Image", "Panel/" + what); }
    std::string Dial(int i) { return SpriteOf(panel + "/D" + std::to_string(i)); }
    // Sets the right pictures 1, 3, 0 with one step each.
    void SolveBySteps() {
        // There are four pictures, 0 to 3, so one step down from 0 wraps D1 to 3; D2 starts on its
        // right picture.
        Step("D0/up");
        Step("D1/down");
    }
};

TEST_F(ImagePanelTest, ADialWrapsAtBothEndsAndATapOnItStepsUp) {
    Enter("Image");
    struct Case {
        const char* tap;
        const char* sprite;
    };
    // The rows build on each other and their order matters: 0 down to 3, up to 0, a plain tap to
    // 1, then up through 2 and 3 back to 0.
    const Case cases[] = {
        {"D2/down", "sprites/p3.png"}, {"D2/up", "sprites/p0.png"}, {"D2", "sprites/p1.png"},
        {"D2/up", "sprites/p2.png"},   {"D2/up", "sprites/p3.png"}, {"D2/up", "sprites/p0.png"},
    };
    for (auto& c : cases) {
        Step(c.tap);
        EXPECT_EQ(Dial(2), c.sprite) << c.tap;
    }
    EXPECT_EQ(NewSounds(), Played(6, "Switch"));
    // D2 passes its right picture twice, but the other two dials are still wrong.
    EXPECT_EQ(Settings::Get("Safe_isCleared"), 0);
}

TEST_F(ImagePanelTest, TheSolvingStepSavesAndThenSendsTheClearMessages) {
    Enter("Image");
    Step("D0/up");
    EXPECT_EQ(Settings::Get("Safe_isCleared"), 0);
    // The log is read from here on, so saves made before the solving step do not enter the
    // comparison.
    size_t logFrom = Logged().size();
    Step("D1/down");
    EXPECT_EQ(NewSounds(), (Played{"Switch", "Switch", "OK"}));
    EXPECT_TRUE(ActiveIn("Image", "Panel/LampOK"));
    EXPECT_FALSE(ActiveIn("Image", "Panel/LampNG"));
    EXPECT_EQ(Stored("Safe_isCleared"), 1);
    EXPECT_EQ(Stored("Safe_Num0"), 1);
    EXPECT_EQ(Stored("Safe_Num1"), 3);
    std::vector<std::string> order;
    auto lines = Logged();
    // Keeping just the save line and the receiver's lines makes their order visible. The save has
    // to come first, so that the solved state is already stored when the message arrives.
    for (size_t i = logFrom; i < lines.size(); ++i)
        if (lines[i].text == "Settings Save." || lines[i].text.starts_with("MessageSink Receiver"))
            order.push_back(lines[i].text);
    EXPECT_EQ(order, (std::vector<std::string>{"Settings Save.",
                                               "MessageSink Receiver got OnSafeOpened"}));
    EXPECT_EQ(Views(), std::vector<std::string>{"Image"});
}

// Had the tap also stepped the dial, D2 would read 1 here and a switch sound would precede the
// opening.
TEST_F(ImagePanelTest, OnASolvedPanelADialTapOpensWithoutStepping) {
    Enter("Image");
    SolveBySteps();
    NewSounds();
    Step("D2/up");
    EXPECT_EQ(Views(), std::vector<std::string>{"ImageOpen"});
    EXPECT_EQ(NewSounds(), Played{"Open"});
    EXPECT_EQ(P().button_idx, (std::vector<int32_t>{1, 3, 0}));
}

TEST_F(ImagePanelTest, WithTheOkButtonOnlyOkJudgesAndItsPressedLookLastsATenthOfASecond) {
    Enter("Image");
    P().okButton = true;
    // All dials are at 0, which is wrong, so this press is judged and refused.
    Step("Ok");
    EXPECT_EQ(NewSounds(), Played{"NG"});
    EXPECT_EQ(SpriteOf(panel + "/Ok"), "sprites/ok_on.png");
    // The right pictures alone do not solve while the OK button is in use. Both steps must fit
    // into the tenth of a second the button stays down, or the next press would be judged.
    SolveBySteps();
    EXPECT_EQ(Settings::Get("Safe_isCleared"), 0);
    NewSounds();
    Step("Ok");  // still down: ignored
    EXPECT_EQ(NewSounds(), Played{});
    WaitSeconds(0.1);
    EXPECT_EQ(SpriteOf(panel + "/Ok"), "");
    Step("Ok");
    EXPECT_EQ(NewSounds(), Played{"OK"});
    EXPECT_EQ(Settings::Get("Safe_isCleared"), 1);
    WaitSeconds(0.1);
    Step("Ok");  // solved: the panel opens and the button stays latched
    EXPECT_EQ(Views(), std::vector<std::string>{"ImageOpen"});
    Tap(std::string(kMain) + "ImageOpen/Back");
    // Back on the panel, the latched button no longer reacts, while a tap on a dial still opens
    // it.
    Step("Ok");
    EXPECT_EQ(Views(), std::vector<std::string>{"Image"});
    Step("D0");
    EXPECT_EQ(Views(), std::vector<std::string>{"ImageOpen"});
}

// Setting isOnLamp to 1 makes the panel's requirement fail. Not even the OK button plays the NG
// sound then, so the player hears the two dial steps and nothing else.
TEST_F(ImagePanelTest, AFailingRequirementRefusesTheRightPicturesSilently) {
    for (bool ok : {false, true}) {
        ClearData();
        Enter("Image");
        Settings::Set("isOnLamp", 1);
        P().okButton = ok;
        SolveBySteps();
        if (ok) Step("Ok");
        EXPECT_EQ(NewSounds(), Played(2, "Switch")) << ok;
        EXPECT_EQ(Settings::Get("Safe_isCleared"), 0) << ok;
        EXPECT_FALSE(LogHas("got OnSafeOpened")) << ok;
    }
}

// The panel opens without the open sound when it solves. Going back leads through the solved panel
// to the open view again, with a single move sound for the whole trip.
TEST_F(ImagePanelTest, OpenWithClearMovesOnAtOnceAndForwardsOnEveryVisit) {
    Enter("Image");
    P().OpenWithClear = true;
    SolveBySteps();
    EXPECT_EQ(Views(), std::vector<std::string>{"ImageOpen"});
    EXPECT_EQ(NewSounds(), (Played{"Switch", "Switch", "OK"}));
    Tap(std::string(kMain) + "ImageOpen/Back");
    EXPECT_EQ(Views(), std::vector<std::string>{"ImageOpen"});
    EXPECT_EQ(NewSounds(), Played{"Move"});
}

TEST_F(ImagePanelTest, DialPicturesSurviveLeavingAndARestart) {
    Enter("Image");
    Step("D0/down");
    Step("D2/up");
    LeaveAndReturn("Image");
    EXPECT_EQ(Dial(0), "sprites/p3.png");
    Restart();
    Tap(std::string(kMain) + "Image/Back");
    Tap(std::string(kMain) + "N/ToImage");
    // D0 went down from 0 to 3, D1 was not touched, and D2 went up to 1.
    EXPECT_EQ(P().button_idx, (std::vector<int32_t>{3, 0, 1}));
    EXPECT_EQ(Dial(0), "sprites/p3.png");
    EXPECT_EQ(Dial(2), "sprites/p1.png");
}

TEST_F(ImagePanelTest, AStoredPictureOutsideTheListIsReportedAndTheDialStaysUsable) {
    Enter("Image");
    Tap(std::string(kMain) + "Image/Back");
    S().prefs().SetInt("Safe_Num1", 9);
    Restart();
    Tap(std::string(kMain) + "N/ToImage");
    EXPECT_TRUE(LogHas("InputPanelImageButton on /FrameManager/Main/Image/Panel/D1: no sprite 9"));
    // A step down from the stored 9 lands on the last picture, 3, and not on 8, so one tap brings
    // the dial back into its range.
    Step("D1/down");
    EXPECT_EQ(P().button_idx[1], 3);
    EXPECT_EQ(Dial(1), "sprites/p3.png");
}

}  // namespace
