// The replay command: checks pass and fail with file:line, script and content errors exit 2,
// and a broken scene writes nothing to the data folder.
#include <gtest/gtest.h>

#include <fstream>

#include "app/replay.h"
#include "support/harness.h"

namespace {

TEST(Replay, ExitCodesAndMessages) {
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"start main\nexpect view N\n", 0, "checks passed"},
        {"start main\nexpect view E\n", 1, "test.replay:2: expected view E, found view N"},
        {"start main\nexpect progress isvKeyD1 0\n", 1,
         "expected isvKeyD1 = 0, found isvKeyD1 = 1"},
        {"start main\nexpect progress NoKey 0\n", 1, "no such progress key"},
        {"start main\ntap /FrameManager/Main/E/ToN\n", 1, "is not active in the hierarchy"},
        {"start main\ntap /GameManager\n", 1, "has no enabled collider"},
        {"start main\ntap /Nowhere\n", 1, "no object at /Nowhere"},
        {"start main\nexpect log \"never written\"\n", 1, "a log line containing"},
        {"tap /X\n", 2, "the game has not started"},
        {"start main\njump\n", 2, "test.replay:2: unknown command \"jump\""},
        {"start main\nwait soon\n", 2, "not a number of seconds"},
        {"start main\nexpect log \"open\n", 2, "quoted text is not closed"},
        {"start nosuchscene\n", 2, "content error"},
    };
    for (auto& c : cases) {
        std::string out;
        EXPECT_EQ(testsupport::RunReplayText("core", c.script, out), c.code) << c.script << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.script << out;
    }
}

// Numbers the tool cannot take as they stand are script errors, never a crash or a silent no-op.
TEST(Replay, BadNumbersAreScriptErrors) {
    struct Case {
        const char* script;
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"start main\nwait inf\n", "", "test.replay:2: wait: not a number of seconds"},
        {"start main\nwait 1e10\n", "", "test.replay:2: wait: more than"},
        {"start main\nwait nan\n", "", "test.replay:2: wait: not a number of seconds"},
        {"start main\nwait -1\n", "", "test.replay:2: wait: not a number of seconds"},
        {"start main\nwait 1e400\n", "", "test.replay:2: wait: not a number of seconds"},
        {"start main\nwait 0x10\n", "", "test.replay:2: wait: not a number of seconds"},
        {"start main\nframes 1e3\n", "", "test.replay:2: frames: not a frame count"},
        {"start main\n", "--resume x", "--resume"},
        {"start main\n", "--resume 0", "--resume"},
        {"start main\n", "--resume 0:abc", "--resume"},
        {"start main\n", "--resume -1:1", "--resume"},
        {"start main\n", "--resume 99999999999999999999999:1", "--resume"},
        {"start main\n", "--resume 3:1", "--resume"},
    };
    for (auto& c : cases) {
        std::string out;
        EXPECT_EQ(testsupport::RunReplayText("core", c.script, out, {}, c.args), 2)
            << c.script << c.args << "\n"
            << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.script << c.args << "\n" << out;
    }
    // The largest wait a script may ask for is taken, and a resumed run goes on where it says.
    std::string out;
    EXPECT_EQ(testsupport::RunReplayText("core", "start main\nwait 0.5\nexpect view N\n", out), 0)
        << out;
    EXPECT_EQ(testsupport::RunReplayText("core", "start main\nexpect view E\nexpect view N\n", out,
                                         {}, "--resume 0:2 --resume-scene main"),
              0)
        << out;
}

// The summary after a restart counts the checks before it as well as those after.
TEST(Replay, TheSummaryAfterARestartCountsEveryCheckOfTheScript) {
    std::string out;
    EXPECT_EQ(testsupport::RunReplayText("core",
                                         "start main\nexpect view N\nexpect view N\nrestart\n"
                                         "start main\nexpect view N\n",
                                         out),
              0)
        << out;
    EXPECT_NE(out.find("replay: 3 checks passed"), std::string::npos) << out;
}

// A tap is a click at a point of the screen through the window's picking: it reaches what is
// seen on top there, and a covered or unseen object fails with what would get the click.
TEST(Replay, TapsAreClicksThatReachWhatIsSeenOnTop) {
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"tap /Box/Over\nexpect log \"MessageSink Over got OnTapRelease\"\n", 0, "checks passed"},
        {"tap /Box/Under\n", 1,
         "test.replay:2: expected the click to reach its object, found: /Box/Under is covered: "
         "a click on it goes to /Box"},
        // A hot-spot lies over the picture of the box it belongs to.
        {"tap /Box/Turn\nexpect log \"MessageSink Turn got OnTapRelease\"\n", 0, "checks passed"},
        // The vase covers the door's centre; the click goes to a part of the door left free.
        {"tap /Room/Door\nexpect log \"MessageSink Door got OnTapRelease\"\ntap /Room/Vase\n"
         "expect log \"MessageSink Vase got OnTapRelease\"\n",
         0, "checks passed"},
        {"tap /Room/Far\n", 1, "/Room/Far is off the screen"},
        // An invisible picture over a button takes nothing: the button is what is seen.
        {"tap /Title\nexpect log \"MessageSink Title got OnTapRelease\"\n", 0, "checks passed"},
        {"click 540 1810\nexpect log \"MessageSink Title got OnTapRelease\"\n", 0, "checks passed"},
        {"click 540 960\nexpect log \"MessageSink Box got OnTapRelease\"\n", 0, "checks passed"},
        {"click 540 2000\n", 1, "outside the 1080 x 1920 picture"},
        {"click left 3\n", 2, "click: not a point"},
        {"press /Box/Over\nrelease /Box/Over\nexpect log \"MessageSink Over got OnTapRelease\"\n",
         0, "checks passed"},
    };
    for (auto& c : cases) {
        std::string out;
        std::string script = std::string("start clicks\n") + c.script;
        EXPECT_EQ(testsupport::RunReplayText("core", script, out), c.code) << c.script << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.script << out;
    }
}

// Each start is a new game: the checks of "since the previous" see its own lines and sounds,
// also those written while it starts.
TEST(Replay, EachStartIsSeenAfreshByTheChecks) {
    auto data = testsupport::MakeTempDir();
    std::string out;
    ASSERT_EQ(
        testsupport::RunReplayText("core", "start main\ntap /FrameManager/Main/N/ToE\n", out, data),
        0)
        << out;
    // A damaged preference file is reported while the next game is being made.
    for (auto& e : std::filesystem::directory_iterator(data))
        if (e.is_regular_file()) std::ofstream(e.path(), std::ios::trunc) << "not a save";
    EXPECT_EQ(
        testsupport::RunReplayText(
            "core",
            "start main\nexpect log \"damaged\"\ntap /FrameManager/Main/N/ToE\n"
            "expect sound Move\nstart main\ntap /FrameManager/Main/E/ToN\nexpect sound Move\n",
            out, data),
        0)
        << out;
    std::filesystem::remove_all(data);
}

TEST(Replay, ABrokenSceneWritesNothing) {
    auto content = testsupport::MakeTempDir();
    std::filesystem::copy(testsupport::Fixture("core"), content,
                          std::filesystem::copy_options::recursive);
    std::ofstream(content / "scenes" / "main.json") << R"({"objects": [{"name": 3}]})";
    auto data = testsupport::MakeTempDir();
    auto script = data.parent_path() / (data.filename().string() + ".replay");
    std::ofstream(script) << "start main\n";
    std::string out;
    int code =
        testsupport::RunCommand(testsupport::Binary() + " replay --content " + content.string() +
                                    " --data-dir " + data.string() + " " + script.string(),
                                out);
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("scenes/main.json:1: /[0]: name"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_empty(data));
    std::filesystem::remove_all(content);
    std::filesystem::remove_all(data);
    std::filesystem::remove(script);
}

}  // namespace
