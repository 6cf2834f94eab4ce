// The display check the road of a panel relies on (the road itself is the test
// replay.tests/replays/panel_road.replay).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/harness.h"

namespace {

// Runs short replay scripts on the panels fixture, each ending in a display check, and compares
// the exit code and the printed message. A check that holds gives 0; a wrong text, an object
// without a Text and a missing object each give 1.
TEST(PanelRoad, TheDisplayCheckReportsWhatItFound) {
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    // The first two cases expect the same 20:00; the display is still empty until the tap on
    // ToBomb.
    const Case cases[] = {
        {"start main\ntap /FrameManager/Main/N/ToBomb\nexpect display /BombTimer/Display 20:00\n",
         0, "checks passed"},
        {"start main\nexpect display /BombTimer/Display 20:00\n", 1,
         "expected /BombTimer/Display showing \"20:00\", found \"\""},
        {"start main\nexpect display /BombTimer 1\n", 1, "no Text on it"},
        {"start main\nexpect display /Nowhere 1\n", 1, "no object"},
    };
    for (auto& c : cases) {
        std::string out;
        EXPECT_EQ(testsupport::RunReplayText("panels", c.script, out), c.code) << c.script << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.script << out;
    }
}

}  // namespace
