// Screw groups: screws come out one by one only with the group's tool, each removal is stored,
// the group records when it is empty, and a continued game shows only the screws in place.
#include <gtest/gtest.h>

#include "game/room/room_test_support.h"
#include "game/room/screws.h"

namespace {

using Names = std::vector<std::string>;

class ScrewsTest : public roomtest::RoomTest {
  protected:
    const std::string S0 = "/FrameManager/Main/N/Chassis/S0";
    const std::string S1 = "/FrameManager/Main/N/Chassis/S1";
};

TEST_F(ScrewsTest, ScrewsComeOutWithTheToolAndTheLastTakesTheToolAway) {
    StartIn("N");
    EXPECT_TRUE(Active(S0));
    EXPECT_TRUE(Active(S1));
    Select("ScrewDriver");
    size_t saves = Saves(), sounds = PlayCount();

    Tap(S0);
    EXPECT_FALSE(Active(S0));
    EXPECT_EQ(Value("isvScrew0"), 0);
    EXPECT_EQ(Stored("isvScrew0"), 0);
    EXPECT_EQ(Value("Screw_isAllDetached"), 0);
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_TRUE(InBar("ScrewDriver"));

    Tap(S1);
    EXPECT_FALSE(Active(S1));
    EXPECT_EQ(Value("isvScrew1"), 0);
    EXPECT_EQ(Value("Screw_isAllDetached"), 1);
    EXPECT_EQ(Stored("Screw_isAllDetached"), 1);
    EXPECT_EQ(Saves(), saves + 2);
    EXPECT_FALSE(InBar("ScrewDriver"));
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Screw", "Screw"}));
    // The removal that empties the group does not open anything.
    EXPECT_FALSE(LogHas("MessageSink Hatch got OnTapRelease"));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ScrewsTest, WithoutTheToolNothingHappens) {
    StartIn("N");
    Select("Baar");  // the tool of the other group
    size_t saves = Saves(), sounds = PlayCount();
    Tap(S1);
    game::ItemManager::ShowItem("ScrewDriver");  // in the bar, not selected
    Tap(S1);
    EXPECT_TRUE(Active(S1));
    EXPECT_EQ(Value("isvScrew1"), 1);
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(SoundsFrom(sounds), Names{});
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ScrewsTest, AContinuedGameShowsOnlyTheScrewsInPlace) {
    StartIn("N");
    Select("ScrewDriver");
    Tap(S0);
    Restart();
    Open("N");
    EXPECT_FALSE(Active(S0));
    EXPECT_TRUE(Active(S1));
    EXPECT_EQ(Value("isvScrew0"), 0);
    EXPECT_EQ(Value("isvScrew1"), 1);
    Select("ScrewDriver");
    Tap(S1);
    EXPECT_EQ(Value("Screw_isAllDetached"), 1);
}

TEST_F(ScrewsTest, TheTapReachesTheOpenButtonOnlyOnceTheGroupWasEmpty) {
    StartIn("N");
    game::Settings::Set("Screw_isAllDetached", 1);
    size_t saves = Saves();
    // A screw that still shows in an emptied group hands the tap on and, without the tool,
    // changes nothing.
    Tap(S0);
    EXPECT_TRUE(LogHas("MessageSink Hatch got OnTapRelease"));
    EXPECT_EQ(Value("isvScrew0"), 1);
    EXPECT_EQ(Saves(), saves);
}

TEST_F(ScrewsTest, AScrewTheGroupDoesNotListIsReportedAndRecordsNothing) {
    StartIn("N");
    Select("ScrewDriver");
    size_t saves = Saves(), sounds = PlayCount();
    Tap("/FrameManager/Main/N/Chassis/Stray");
    EXPECT_TRUE(LogHas("Error!! Screw can't get!!!"));
    EXPECT_TRUE(Active(S0));
    EXPECT_TRUE(Active("/FrameManager/Main/N/Chassis/Stray"));
    EXPECT_EQ(Value("isvScrew0"), 1);
    EXPECT_EQ(Value("isvScrew1"), 1);
    EXPECT_EQ(Saves(), saves);
    EXPECT_EQ(SoundsFrom(sounds), Names{});
}

TEST_F(ScrewsTest, AScrewInAnInactivePartCountsAsHidden) {
    StartIn("N");
    Select("Baar");
    size_t sounds = PlayCount();
    for (const char* n : {"N0", "N1", "N2"})
        Tap(std::string("/FrameManager/Main/N/Crate/") + n);
    // The fourth nail is still in place but lies under an inactive object.
    EXPECT_EQ(Value("isvNail3"), 1);
    EXPECT_EQ(Value("Nail_isAllDetached"), 1);
    // The group's own sound plays instead of "Screw"; this group keeps its tool.
    EXPECT_EQ(SoundsFrom(sounds), (Names{"Pull", "Pull", "Pull"}));
    EXPECT_TRUE(InBar("Baar"));
}

}  // namespace
