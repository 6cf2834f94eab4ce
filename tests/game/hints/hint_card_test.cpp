// The hint screen in the room: the whole card turns its pages, and it opens only once the
// video that unlocked it has closed, so no hint shows through the video's cover.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

// Design pixels of the card: its heading, its text, its empty middle and its foot line.
TEST(HintCard, ATapAnywhereOnTheCardTurnsThePageAndClosesOnTheLast) {
    const char* points[] = {"540 160", "540 560", "200 900", "540 1260"};
    for (const char* at : points) {
        SCOPED_TRACE(at);
        std::string script = std::string(R"(start main
frames 3
tap /GUI/Hint
tap /HintManager/AdMessageBox/Yes
frames 5
expect hint hint1
click )") + at + R"(
expect hint hint1 2
expect sound Arrow
click )" + at + R"(
expect hint none
expect sound Arrow
expect view N
expect no-problems
)";
        std::string out;
        EXPECT_EQ(testsupport::RunReplayText("../../content", script, out), 0) << out;
    }
}

// The house video grants its reward while it still covers the screen; the hint waits under
// it, the hint button with it, and opens when the video is closed.
TEST(HintCard, TheHintOpensOnlyOnceTheVideoIsClosed) {
    for (const char* lang : {"en", "ja"}) {
        SCOPED_TRACE(lang);
        const std::string script = R"(start main
frames 3
tap /GUI/Hint
tap /HintManager/AdMessageBox/Yes
frames 3
expect active /HouseAdRewarded/Close
wait 6
expect log "Video completed. Offer a reward to the player."
expect pref hint1_isWatched 1
expect hint none
expect inactive /HintManager/HintDetail
tap /HouseAdRewarded/Close
frames 3
expect inactive /HouseAdRewarded
expect hint hint1
tap /HintManager/HintDetail/TapToNext
tap /HintManager/HintDetail/TapToClose
expect hint none
tap /GUI/Hint
expect hint hint1
expect no-problems
)";
        std::string out;
        EXPECT_EQ(testsupport::RunReplayText("../../content", script, out, {},
                                             std::string("--ads house --lang ") + lang),
                  0)
            << out;
    }
}

// A video closed before its reward leaves the hint locked and closed.
TEST(HintCard, AVideoClosedEarlyOpensNothing) {
    const std::string script = R"(start main
frames 3
tap /GUI/Hint
tap /HintManager/AdMessageBox/Yes
frames 3
wait 2
tap /HouseAdRewarded/Close
frames 3
expect hint none
expect inactive /HintManager/HintDetail
expect no-pref hint1_isWatched
tap /GUI/Hint
expect active /HintManager/AdMessageBox
)";
    std::string out;
    EXPECT_EQ(testsupport::RunReplayText("../../content", script, out, {}, "--ads house"), 0)
        << out;
}

}  // namespace
