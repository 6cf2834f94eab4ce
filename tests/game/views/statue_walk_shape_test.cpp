// The statue's walk is laid out in its stage camera's letterboxed view, so the window's shape
// changes neither where it enters nor how long it walks.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "support/harness.h"

namespace {

const std::string kBomb = "/FrameManager/ed/MoaiWalk/Stage/Bomb";

// The walkthrough by clicks up to the statue's stage, in a window of the given shape from each
// start on, then one frame at a time until the bomb goes off; gives the frames it took.
int FramesToTheBomb(const std::string& size) {
    std::ifstream in(std::string(MOTHLIGHT_SOURCE_DIR) + "/content/walkthrough.replay");
    std::string line, script;
    int lines = 0;
    while (std::getline(in, line)) {
        if (line.rfind("server", 0) == 0) continue;
        script += line + "\n";
        ++lines;
        if (line == "start") {
            script += "screen " + size + "\n";
            ++lines;
        }
        if (line == "expect view MoaiWalk") break;
    }
    // Each frame is two lines; the first check that finds the bomb names its line.
    for (int i = 0; i < 3000; ++i)
        script += "frames 1\nexpect inactive " + kBomb + "\n";
    std::string out;
    int code = testsupport::RunReplayText("../../content", script, out);
    std::smatch m;
    if (code != 1 || !std::regex_search(out, m,
                                        std::regex(R"(\.replay:(\d+): expected )" + kBomb +
                                                   " inactive, found active"))) {
        ADD_FAILURE() << size << ": the bomb never went off\n" << out;
        return -1;
    }
    return (std::stoi(m[1]) - lines) / 2;
}

TEST(StatueWalk, TakesTheSameFramesToTheBombAtEveryWindowShape) {
    std::map<std::string, int> frames;
    for (const char* size : {"1080x1920", "1280x800", "400x1800"})
        frames[size] = FramesToTheBomb(size);
    ASSERT_GT(frames["1080x1920"], 0);
    for (auto& [size, n] : frames)
        EXPECT_EQ(n, frames["1080x1920"]) << size;
}

}  // namespace
