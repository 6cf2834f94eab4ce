// The replay commands of hints and ads: network on and off, the scripted provider's fill and
// reward, and the check of the shown hint and page.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

// Runs the hint and ad commands as one replay text and expects exit code 0. An early close leaves
// hint1 locked, a finished video stores its mark, and the mark outlasts the second "start main",
// so the hint then opens offline and with no ad to load.
TEST(HintReplay, ScriptsTheNetworkAndTheAdsAndChecksTheShownHint) {
    const std::string script = R"(
net offline
ads reward close
start main
tap /HintManager/HintButton
expect active /HintManager/NoNetwork
expect hint none
tap /HintManager/NoNetwork/Close
net online
tap /HintManager/HintButton
tap /HintManager/AdMessageBox/YES
frames 2
expect hint none
expect no-pref hint1_isWatched
ads reward finish
tap /HintManager/HintButton
tap /HintManager/AdMessageBox/YES
frames 2
expect hint hint1 1
expect pref hint1_isWatched 1
ads nofill
net offline
start main
frames 2
expect log "Rewarded ad failed to load an ad with error : Code: 3, Message: No fill."
wait 15
expect log "Rewarded ad failed to load an ad with error : Code: 3, Message: No fill."
tap /HintManager/HintButton
expect hint hint1
)";
    std::string out;
    EXPECT_EQ(testsupport::RunReplayText("hints", script, out), 0) << out;
}

TEST(HintReplay, ReportsTheHintFoundAndRejectsBadWords) {
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    // Code 1 means an expectation failed, code 2 that a command could not be understood. "expect
    // hint hint1" without a number stands for page 1, as the first message shows.
    const Case cases[] = {
        {"start main\nnet offline\ntap /HintManager/HintButton\nexpect hint hint1\n", 1,
         "test.replay:4: expected hint1 page 1, found the no-network box"},
        {"start main\ntap /HintManager/HintButton\nexpect hint hint1\n", 1,
         "found the question box"},
        {"start main\nads reward later\n", 2, "usage: ads fill|nofill|fail-open"},
        {"net sometimes\n", 2, "usage: net offline|online"},
        {"start main\nexpect hint hint1 two\n", 2, "not an integer: two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string out;
        EXPECT_EQ(testsupport::RunReplayText("hints", c.script, out), c.code);
        // Only a part of the output is compared; the first case also pins the script name and the
        // line number, 4.
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

}  // namespace
