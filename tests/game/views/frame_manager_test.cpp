// The view manager opens the remembered view, every view outside "ed" remembers itself, and
// the movers go where their settings and the progress say.
#include <gtest/gtest.h>

#include "game/core/settings.h"
#include "support/harness.h"

using game::Settings;

namespace {

class ViewsTest : public testsupport::GameTest {
  protected:
    // The "-" stands in for a key that was never written, so a missing entry can't be mistaken for
    // a stored view name. The value comes from the prefs rather than from the shown views, which
    // lets a test check the two separately.
    std::string Current() { return S().prefs().GetString("CurrentFrame", "-"); }
};

TEST_F(ViewsTest, ANewGameOpensNAndRemembersIt) {
    Boot("core");
    EXPECT_EQ(Views(), (std::vector<std::string>{"N"}));
    EXPECT_EQ(Current(), "N");
    EXPECT_TRUE(LogHas("START VIEW : N"));
}

TEST_F(ViewsTest, TheRoomOpensWhereThePlayerLeftIt) {
    Boot("core");
    Tap("/FrameManager/Main/N/ToW");
    EXPECT_EQ(Current(), "W");
    // The new session shares nothing with the old one but the options and the data directory, so W
    // can come back only through what was saved.
    Restart();
    EXPECT_EQ(Views(), (std::vector<std::string>{"W"}));
    EXPECT_TRUE(LogHas("START VIEW : W"));
}

TEST_F(ViewsTest, AStoredViewOfTheEndingGroupOpensButMovesThereAreNotRemembered) {
    Boot("core");
    S().prefs().SetString("CurrentFrame", "Ending1");
    Restart();
    EXPECT_EQ(Views(), (std::vector<std::string>{"Ending1"}));
    Tap("/FrameManager/ed/Ending1/Next");
    EXPECT_EQ(Views(), (std::vector<std::string>{"Ending2"}));
    // The screen shows Ending2 while the stored name stays Ending1: a move inside "ed" changes the
    // view but not the memory.
    EXPECT_EQ(Current(), "Ending1");
}

TEST_F(ViewsTest, AStoredViewTheRoomNoLongerHasOpensTheDefaultView) {
    Boot("core");
    S().prefs().SetString("CurrentFrame", "OldAttic");
    Restart();
    EXPECT_EQ(Views(), (std::vector<std::string>{"N"}));
    EXPECT_TRUE(LogHas("no view named \"OldAttic\""));
    EXPECT_EQ(Current(), "N");
}

TEST_F(ViewsTest, AStoredViewThatOpensNothingFallsBackToTheStartView) {
    // A redirect none of whose views fits: stored, it would open an empty screen at each start.
    Boot("core");
    // These two values fit neither shelf view. They are saved because the restarted session must
    // find the same progress; otherwise the redirect might open a view and the fallback would not
    // be reached.
    Settings::Set("issLamp", 1);
    Settings::Set("isOnLamp", 0);
    Settings::Save();
    Tap("/FrameManager/Main/N/ToShelf");
    ASSERT_EQ(Views(), (std::vector<std::string>{}));
    ASSERT_EQ(Current(), "ShelfRedirect");
    Restart();
    EXPECT_EQ(Views(), (std::vector<std::string>{"N"}));
    EXPECT_TRUE(LogHas("START VIEW : \"ShelfRedirect\" opens no view; opening \"N\""));
    // The fallback also replaces the stored redirect, so the next start goes to N directly.
    EXPECT_EQ(Current(), "N");
}

TEST_F(ViewsTest, AStoredRedirectThatLeadsToItselfFallsBackToTheStartView) {
    Boot("core");
    S().prefs().SetString("CurrentFrame", "LoopRedirect");
    Restart();
    EXPECT_EQ(Views(), (std::vector<std::string>{"N"}));
    EXPECT_TRUE(LogHas("START VIEW : \"LoopRedirect\" opens no view; opening \"N\""));
    EXPECT_EQ(Current(), "N");
}

TEST_F(ViewsTest, FrameMoverReqWritesAndSavesBeforeMovingOrPlaysOnlyItsRefusal) {
    Boot("core");
    // D1_isUnlocked is not yet set, so this tap is refused: the view stays N, "Locked" is the last
    // sound and isvKeyD1 keeps its 1.
    Tap("/FrameManager/Main/N/ToDesk");
    EXPECT_EQ(Views(), (std::vector<std::string>{"N"}));
    EXPECT_EQ(Sounds().back(), "Locked");
    EXPECT_EQ(Settings::Get("isvKeyD1"), 1);
    Settings::Set("D1_isUnlocked", 1);
    Tap("/FrameManager/Main/N/ToDesk");
    EXPECT_EQ(Views(), (std::vector<std::string>{"Desk"}));
    EXPECT_EQ(Settings::Get("isvKeyD1"), 0);
    // Settings::Get above shows the value in memory; this reads the prefs. With -1 as the default,
    // a key that was never saved fails the check instead of passing as 0.
    EXPECT_EQ(S().prefs().GetInt("isvKeyD1", -1), 0);
    EXPECT_EQ(Sounds().back(), "Move");
}

TEST_F(ViewsTest, DoorCountsAnyNonZeroFlagAsCleared) {
    struct Case {
        int flag;
        const char* view;
        bool sound;
    };
    for (auto c :
         {Case{0, "SafePanel", false}, Case{1, "SafeOpen", true}, Case{2, "SafeOpen", true}}) {
        // Without this the next case would start in the view the last one remembered, such as
        // SafePanel, and not in N where the door is.
        ClearData();
        Boot("core");
        Settings::Set("SmallSafe_isCleared", c.flag);
        // Sounds made before the tap are counted first, so only the growth decides: flag 0 must
        // add none, flags 1 and 2 at least one.
        size_t before = Sounds().size();
        Tap("/FrameManager/Main/N/ToSafe");
        EXPECT_EQ(Views(), (std::vector<std::string>{c.view})) << c.flag;
        EXPECT_EQ(Sounds().size() > before, c.sound) << c.flag;
    }
}

TEST_F(ViewsTest, DoorOnAMissingKeyStopsTheAction) {
    Boot("core");
    // Erasing the entry differs from setting it to 0, which would open SafePanel as in the test
    // above.
    game::Settings::data->erase("SmallSafe_isCleared");
    Tap("/FrameManager/Main/N/ToSafe");
    EXPECT_EQ(Views(), (std::vector<std::string>{"N"}));
    EXPECT_TRUE(LogHas("SmallSafe_isCleared"));
    EXPECT_GE(Errors(), 1u);
}

TEST_F(ViewsTest, RedirectOpensTheFirstSatisfiedViewAndRemembersIt) {
    struct Case {
        int lampSet, lampOn;
        std::vector<std::string> views;
        const char* remembered;
    };
    const Case cases[] = {
        {1, 1, {"ShelfLit"}, "ShelfLit"},
        {0, 0, {"ShelfDark"}, "ShelfDark"},
        {1, 0, {}, "ShelfRedirect"},  // nothing fits: no view, the redirect still closes
    };
    for (auto& c : cases) {
        ClearData();
        Boot("core");
        Settings::Set("issLamp", c.lampSet);
        Settings::Set("isOnLamp", c.lampOn);
        Tap("/FrameManager/Main/N/ToShelf");
        EXPECT_EQ(Views(), c.views);
        EXPECT_EQ(Current(), c.remembered);
    }
}

TEST_F(ViewsTest, DetachMovesAndRecordsItsFlag) {
    Boot("core");
    // The screw belongs to view E, so E has to be opened first.
    Tap("/FrameManager/Main/N/ToE");
    Tap("/FrameManager/Main/E/Screw");
    EXPECT_EQ(Views(), (std::vector<std::string>{"EOpen"}));
    EXPECT_EQ(S().prefs().GetInt("Shassis_isDetached", 0), 1);
}

TEST_F(ViewsTest, PageSwitcherShowsOneEntry) {
    Boot("core");
    Tap("/FrameManager/Main/N/ToW");
    EXPECT_TRUE(Active("/FrameManager/Main/W/Pages/Page0"));
    EXPECT_FALSE(Active("/FrameManager/Main/W/Pages/Page1"));
    S().world().SendMessage(S().Resolve("/FrameManager/Main/W/Pages"), "ChangeFrame", int32_t{2});
    EXPECT_FALSE(Active("/FrameManager/Main/W/Pages/Page0"));
    EXPECT_TRUE(Active("/FrameManager/Main/W/Pages/Page2"));
    // Index 9 lies past the pages, and the message must end in a log line naming the entry.
    S().world().SendMessage(S().Resolve("/FrameManager/Main/W/Pages"), "ChangeFrame", int32_t{9});
    EXPECT_TRUE(LogHas("no entry 9"));
}

}  // namespace
