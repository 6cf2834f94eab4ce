// Every file the game writes for its player or its tools (a screenshot from play or replay, the
// map of views) is written whole or is an error with a message and a failing exit status: a
// full disk, a device that takes nothing, a missing folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/harness.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string output;
};

Outcome Game(const std::string& args) {
    Outcome run;
    run.code = testsupport::RunCommand(testsupport::Binary() + " " + args, run.output);
    return run;
}

TEST(OutputFiles, AScreenshotOrMapThatCannotBeWrittenFailsWithAMessage) {
    testsupport::TempFolder data;
    const std::string core = testsupport::Fixture("core").string();
    const std::string play = "--headless --frames 2 --content " + core + " --data-dir " +
                             data.Path().string() + " --screenshot ";
    const std::string map = "map --content " + core + " main --svg ";
    const std::string missing = (data.Path() / "no-such-folder" / "out").string();
    struct Case {
        const char* what;
        std::string args;
        std::string file;
    };
    const Case cases[] = {
        {"a headless screenshot to a full device", play + "/dev/full", "/dev/full"},
        {"a headless screenshot into a missing folder", play + missing + ".png", missing + ".png"},
        {"the map to a full device", map + "/dev/full", "/dev/full"},
        {"the map into a missing folder", map + missing + ".svg", missing + ".svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = Game(c.args);
        EXPECT_NE(run.code, 0) << run.output;
        EXPECT_NE(run.output.find("cannot write " + c.file), std::string::npos) << run.output;
    }
    // A replay's screenshot is a script error.
    testsupport::TempFolder replayData;
    std::string out;
    EXPECT_EQ(testsupport::RunReplayText("core", "start main\nscreenshot /dev/full\n", out,
                                         replayData.Path()),
              2)
        << out;
    EXPECT_NE(out.find("cannot write /dev/full"), std::string::npos) << out;
}

TEST(OutputFiles, AHeadlessScreenshotIsWritten) {
    testsupport::TempFolder data;
    const fs::path shot = data.Path() / "shot.png";
    const Outcome run =
        Game("--headless --frames 2 --content " + testsupport::Fixture("core").string() +
             " --data-dir " + (data.Path() / "d").string() + " --screenshot " + shot.string());
    EXPECT_EQ(run.code, 0) << run.output;
    const std::string bytes = testsupport::ReadBytes(shot);
    ASSERT_GT(bytes.size(), 8u) << run.output;
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
