// The battery switch of the wheels, the eight-position dial, the clock display and the red
// button: what each tap stores, plays and turns, on simulated time.
#include <gtest/gtest.h>

#include "game/room/room_test_support.h"
#include "game/room/wheels.h"

namespace {

using Names = std::vector<std::string>;
constexpr double kFrame = 1.0 / 60.0;

class WheelsTest : public roomtest::RoomTest {
  protected:
    const std::string kSwitch = "/FrameManager/Main/Train/Switch";
    const std::string kDial = "/FrameManager/Main/Train/Dial";
    std::vector<float> Wheels() {
        return {AngleZ("/FrameManager/Main/Train/W0"), AngleZ("/FrameManager/Main/Train/W1"),
                AngleZ("/FrameManager/Main/Train/W2")};
    }
};

TEST_F(WheelsTest, WithoutTheBatteryTheSwitchOnlyClicks) {
    StartIn("Train");
    size_t saves = Saves(), sounds = PlayCount();
    Tap(kSwitch);
    EXPECT_TRUE(Active(kSwitch + "/On"));
    S().Wait(0.1);
    EXPECT_FALSE(Active(kSwitch + "/On"));
    S().Wait(1.5);
    EXPECT_EQ(SoundsFrom(sounds), Names{"Switch"});
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(Value("TrainSwitch_isPushed"), 0);
    EXPECT_EQ(Wheels(), (std::vector<float>{0, 0, 0}));
}

TEST_F(WheelsTest, WithTheBatteryTheWheelsTurnOnceAndStayTurned) {
    StartIn("Train");
    game::Settings::Set("issBattery", 1);
    size_t sounds = PlayCount();
    Tap(kSwitch);
    EXPECT_EQ(Stored("TrainSwitch_isPushed"), 1);  // saved at the tap, before the wheels move
    S().Wait(0.25);
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Switch", "Weeen"}));
    EXPECT_NEAR(PlayedAt("Weeen") - PlayedAt("Switch"), 0.25, kFrame + 1e-6);
    // The ease-in-out-back curve overshoots on its way; at the end every wheel stands exactly.
    S().Wait(0.5);
    EXPECT_NE(Wheels(), (std::vector<float>{-180, 90, 180}));
    S().Wait(0.5 + kFrame);
    EXPECT_EQ(Wheels(), (std::vector<float>{-180, 90, 180}));

    sounds = PlayCount();
    size_t saves = Saves();
    Tap(kSwitch);
    S().Wait(0.5);
    EXPECT_EQ(SoundsFrom(sounds), Names{});
    EXPECT_EQ(Saves(), saves);
    EXPECT_FALSE(Active(kSwitch + "/On"));

    // Reopening the view (also in a continued game) shows the wheels turned at once.
    Restart();
    Open("Train");
    EXPECT_EQ(Wheels(), (std::vector<float>{-180, 90, 180}));
}

TEST_F(WheelsTest, TheDialTurnsOneEighthPerTapTheShortWayRound) {
    StartIn("N");
    game::Settings::Set("Wheel_Num", 7);
    game::Settings::Save();
    Restart();
    Open("Train");
    EXPECT_EQ(AngleZ(kDial), -315);
    // Each log line shows the position held before that activation read the store.
    std::vector<std::string> lines;
    for (auto& l : Logged())
        if (l.text.rfind("Wheel_Num : ", 0) == 0) lines.push_back(l.text);
    EXPECT_EQ(lines, (Names{"Wheel_Num : 0", "Wheel_Num : 7"}));

    size_t sounds = PlayCount();
    Tap(kDial);
    EXPECT_EQ(Stored("Wheel_Num"), 0);
    EXPECT_EQ(SoundsFrom(sounds), Names{"Zenmai"});
    // Halfway through the 0.3 s turn it has gone on past -315, not back towards 0.
    S().Wait(0.15);
    EXPECT_LT(AngleZ(kDial), -315);
    EXPECT_GT(AngleZ(kDial), -360);
    // A tap during the turn is ignored.
    Tap(kDial);
    EXPECT_EQ(Value("Wheel_Num"), 0);
    S().Wait(0.2);
    EXPECT_FLOAT_EQ(AngleZ(kDial), 0);
    Tap(kDial);
    S().Wait(0.35);
    EXPECT_EQ(Value("Wheel_Num"), 1);
    EXPECT_FLOAT_EQ(AngleZ(kDial), -45);
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Zenmai", "Zenmai"}));
}

TEST_F(WheelsTest, TheClockShowsOneEntryAndRefusesAnIndexOutside) {
    StartIn("Train");
    const std::string clock = "/FrameManager/Main/Train/Clock";
    for (const char* c : {"/C0", "/C1", "/C2"})
        EXPECT_FALSE(Active(clock + c)) << c;
    auto* display = S().Resolve(clock);
    S().world().SendMessage(display, "ButtonPress", int32_t{2});
    S().world().SendMessage(display, "ButtonPress", int32_t{1});
    EXPECT_EQ(
        (std::vector<bool>{Active(clock + "/C0"), Active(clock + "/C1"), Active(clock + "/C2")}),
        (std::vector<bool>{false, true, false}));
    size_t errors = Errors();
    S().world().SendMessage(display, "ButtonPress", int32_t{3});
    EXPECT_EQ(Errors(), errors + 1);
    EXPECT_TRUE(Active(clock + "/C1"));
}

TEST_F(WheelsTest, TheRedButtonRecordsOnePressAndMovesOn) {
    StartIn("Train");
    size_t saves = Saves(), sounds = PlayCount();
    Tap("/FrameManager/Main/Train/Red");
    Tap("/FrameManager/Main/Train/Red");
    EXPECT_EQ(Value("isPushClockButton"), 1);
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(Views(), Names{"Train"});
    S().Wait(0.1);
    EXPECT_EQ(Views(), Names{"A"});
    EXPECT_EQ(SoundsFrom(sounds), Names{"Move"});
}

}  // namespace
