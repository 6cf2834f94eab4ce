// The time played in the room, kept across a restart and erased by a new game, and the
// ending's line of the time and the hints used.
#include <gtest/gtest.h>

#include "engine/prefs/pref_store.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/core/play_clock.h"
#include "game/core/settings.h"
#include "support/harness.h"

namespace {

using game::PlayClock;

TEST(PlayClockFormat, MinutesAndSecondsThenHours) {
    const std::pair<int, const char*> cases[] = {{0, "0:00"},       {65, "1:05"},
                                                 {3599, "59:59"},   {3600, "1:00:00"},
                                                 {3725, "1:02:05"}, {-5, "0:00"}};
    for (auto [seconds, text] : cases)
        EXPECT_EQ(PlayClock::Format(seconds), text) << seconds;
}

class PlayClockTest : public testsupport::GameTest {};

TEST_F(PlayClockTest, TimeInTheRoomAddsUpAcrossARestartAndTheEndingSaysItWithTheHints) {
    Boot("../../content", "main");
    S().Wait(30);
    Tap("/FrameManager/Main/N/ToRight");
    EXPECT_EQ(S().prefs().GetInt(PlayClock::kKey, -1), 30);
    // The game closed as it quits: the room's closing records the last 5 s too.
    S().Wait(5);
    Restart("main");
    EXPECT_EQ(S().prefs().GetInt(PlayClock::kKey, -1), 35);
    S().Wait(15);
    Tap("/FrameManager/Main/E/ToRight");
    EXPECT_EQ(S().prefs().GetInt(PlayClock::kKey, -1), 50);

    S().prefs().SetInt("hint3_isWatched", 1);
    S().prefs().SetInt("hint9_isWatched", 1);
    S().prefs().SetInt("hint10_isWatched", 0);
    S().platform().network = false;  // no rank is asked for
    S().world().LoadScene("ed");
    S().Frames(2);
    EXPECT_EQ(S().prefs().GetInt(PlayClock::kKey, -1), 50) << "leaving the room records it";
    auto* stats = S().Resolve("/GUI/Stats")->GetComponent<eng::Text>();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->text, "Time 0:50   Hints used: 2");

    game::Settings::Delete();
    EXPECT_FALSE(S().prefs().Has(PlayClock::kKey)) << "a new game starts the clock again";
}

}  // namespace
