// The inventory's replay commands: what the checks report when they do not hold (the road of
// an item is the test replay.tests/replays/item_road.replay).
#include <gtest/gtest.h>

#include <fstream>

#include "support/harness.h"

namespace {

// Runs each short script on the items fixture and checks its exit code and message. Code 1 means a
// command was understood but did not hold in the game; code 2 means it could not be carried out as
// written, such as slot 6 where slots run from 0 to 5.
TEST(ItemReplay, ChecksAndMistakes) {
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"start main\nexpect slot 0 KeyD1\n", 1,
         "test.replay:2: expected slot 0 KeyD1, found slot 0 -"},
        {"start main\ntap /FrameManager/Main/N/PickKey\nexpect slot 0 -\n", 1,
         "expected slot 0 -, found slot 0 KeyD1"},
        {"start main\nexpect selected KeyD1\n", 1, "expected selected KeyD1, found selected -"},
        {"start main\nselect KeyD1\n", 1, "expected a slot holding KeyD1, found none"},
        {"start main\nexpect slot 6 -\n", 2, "no slot 6"},
        {"start main\nexpect slot one -\n", 2, "not an integer"},
        {"start main\nselect\n", 2, "usage: select NAME"},
        {"expect slot 0 -\n", 2, "the game has not started"},
    };
    for (auto& c : cases) {
        std::string out;
        EXPECT_EQ(testsupport::RunReplayText("items", c.script, out), c.code) << c.script << out;
        // The message is matched as a part of the output, so the file and line prefix is checked
        // just where a case spells it out.
        EXPECT_NE(out.find(c.message), std::string::npos) << c.script << out;
    }
}

}  // namespace
