// The content checker finds duplicate views, missing sounds and assets, unknown progress keys,
// and the room map finds views without a way on or back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/lint.h"
#include "app/map.h"
#include "support/harness.h"

namespace {

// A content folder made from nothing for each test: one picture, a title scene without objects and
// a game file. Tests write main.json through Run and replace title.json where they need to.
struct Lint : ::testing::Test {
    std::filesystem::path dir = testsupport::MakeTempDir();
    void SetUp() override {
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "art");
        std::ofstream(dir / "art" / "wall.svg") << "<svg/>";
        // Lint reads the title scene even when only another scene is checked, and without one it
        // exits with 2. The tests that do not care about the title need this empty one.
        std::ofstream(dir / "scenes" / "title.json") << R"({"objects": []})";
        testsupport::WriteGameFile(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Checks only the scene "main" and returns what lint printed to stdout, with the exit code in
    // the second argument. Errors go to stderr, which is not captured here, so a test that wants
    // them starts that capture before the call.
    std::string Run(const std::string& main, int& code) {
        std::ofstream(dir / "scenes" / "main.json") << main;
        testing::internal::CaptureStdout();
        code = app::RunLint(dir, {"main"});
        return testing::internal::GetCapturedStdout();
    }
};

// One scene holds several faults next to things that are in order, so the test shows both what is
// reported and what is left alone.
TEST_F(Lint, ReportsEachKindOfProblem) {
    int code = 0;
    // The faults: "E" stands under both Main and Other, sounds/b.wav is never written, the sound
    // manager has only "Button", and "Typo_isCleared" is in no catalogue. "Switch_Num" is declared
    // by the Settings object, and art/wall.svg comes from SetUp.
    std::string out = Run(R"({"objects": [
      {"name": "Settings", "components": [{"type": "Settings",
         "catalogueExtension": [{"key": "Switch_Num", "v": 0}]}]},
      {"name": "SoundManager", "components": [{"type": "SoundManager"}],
       "children": [{"name": "Button", "components": [{"type": "AudioSource", "clip": "sounds/b.wav"}]}]},
      {"name": "FrameManager", "components": [{"type": "FrameManager"}], "children": [
        {"name": "Main", "children": [
          {"name": "N", "components": [{"type": "SpriteRenderer", "sprite": "art/wall.svg"}], "children": [
            {"name": "Go", "components": [{"type": "FrameMoverReq", "nextFrame": "/FrameManager/Main/E",
              "requirement": [{"key": "Switch_Num", "v": 1}, {"key": "Typo_isCleared", "v": 1}]}]}]},
          {"name": "E"}, {"name": "W", "active": false}]},
        {"name": "Other", "children": [{"name": "E"}]}]}]})",
                          code);
    EXPECT_EQ(code, 1);
    for (const char* p :
         {"view name \"E\" is used 2 times", "no sound \"Pi\"", "missing asset file sounds/b.wav",
          "scenes/main.json:10: /FrameManager/Main/N/Go: progress key \"Typo_isCleared\" is not in "
          "the catalogue",
          "view \"E\" is active in the file"})
        EXPECT_NE(out.find(p), std::string::npos) << p << "\n" << out;
    EXPECT_EQ(out.find("Switch_Num"), std::string::npos) << out;  // in the room's extension
    EXPECT_EQ(out.find("wall.svg"), std::string::npos) << out;
    EXPECT_EQ(out.find("view \"N\" is active"), std::string::npos) << out;  // the start view
    // "W" is switched off in the file, while "E" has no such setting and is reported as active.
    EXPECT_EQ(out.find("view \"W\" is active"), std::string::npos) << out;
}

// The title scene carries the notice that tells a player their progress is not being saved.
TEST_F(Lint, TheTitleNeedsTheNotSavedNotice) {
    // Every row has the same sound objects, so the rows differ in the notice alone. The last row
    // shows that these objects bring no finding of their own.
    const std::string sounds = R"({"name": "SoundManager", "components": [{"type": "SoundManager"}],
       "children": [{"name": "Button", "components": [{"type": "AudioSource"}]}]})";
    struct Case {
        std::string notice;
        const char* problem;  // nullptr: none
    };
    // The rows go from no component, to a component without its line, to one that points at its
    // child. Each notice starts with a comma because it is added behind the sound object in the
    // same array.
    const Case cases[] = {
        {"", "the title scene has no SaveNotice"},
        {R"(, {"name": "N", "components": [{"type": "SaveNotice"}]})", "/N: notice is not set"},
        {R"(, {"name": "N", "components": [{"type": "SaveNotice", "notice": "/N/Line"}],
              "children": [{"name": "Line", "active": false}]})",
         nullptr},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "scenes" / "title.json")
            << R"({"objects": [)" << sounds << c.notice << "]}";
        testing::internal::CaptureStdout();
        // Called directly, as Run would check "main" and not the title.
        const int code = app::RunLint(dir, {"title"});
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.problem) {
            EXPECT_EQ(code, 1) << out;
            EXPECT_NE(out.find(c.problem), std::string::npos) << c.problem << "\n" << out;
        } else {
            // Code 0 means no finding of any kind, so this row also fails if something else in the
            // scene is reported.
            EXPECT_EQ(code, 0) << out;
        }
    }
}

// A scene that cannot be loaded gives 2 and a message on stderr, which sets it apart from the 1
// for findings in a scene that did load.
TEST_F(Lint, ASceneThatDoesNotLoadIsExitTwo) {
    int code = 0;
    testing::internal::CaptureStderr();
    Run(R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", code);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("unknown component type"), std::string::npos);
}

// The title scene holds the room's catalogue extension, so a lint of the other scenes reads
// it too: one that does not load is a scene that does not load, not an empty extension.
TEST_F(Lint, ATitleThatDoesNotLoadIsExitTwoAlsoWhenOnlyTheRoomIsChecked) {
    // The room needs "Switch_Num" but declares no extension itself, so whether the key is known
    // depends on the title scene alone.
    const std::string room = R"({"objects": [{"name": "Go", "components": [{"type": "FrameMoverReq",
        "requirement": [{"key": "Switch_Num", "v": 1}]}]}]})";
    struct Case {
        const char* title;  // nullptr: no title scene
        const char* error;
    };
    // In the second row the Settings object and its extension are well formed and a later object
    // is not. The title must still count as not loaded, rather than lend the part read before the
    // error. In the last row there is no title file at all.
    const Case cases[] = {
        {R"({"objects": [{"name": "Settings", "components": [{"type": "Nope"}]}]})",
         "unknown component type"},
        {R"({"objects": [{"name": "Settings", "components": [{"type": "Settings",
            "catalogueExtension": [{"key": "Switch_Num", "v": 0}]}]}, {"name": 3}]})",
         "scenes/title.json"},
        {nullptr, "scenes/title.json"},
    };
    for (const Case& c : cases) {
        // SetUp or the row before has left a title scene here, so it is removed first. Otherwise
        // the row without one would read the old file.
        std::filesystem::remove(dir / "scenes" / "title.json");
        if (c.title) std::ofstream(dir / "scenes" / "title.json") << c.title;
        int code = 0;
        testing::internal::CaptureStderr();
        Run(room, code);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << err;
        EXPECT_NE(err.find("lint: the title scene, which holds the room's catalogue extension, "
                           "does not load: "),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << c.error << "\n" << err;
    }
    // Loaded, it lends the room its extension.
    std::ofstream(dir / "scenes" / "title.json") << R"({"objects": [{"name": "Settings",
        "components": [{"type": "Settings", "catalogueExtension": [{"key": "Switch_Num", "v": 0}]}]}]})";
    // Only the messages about the key and the title matter here, so the exit code is not compared
    // and other findings about this bare room do not disturb the test.
    int code = 0;
    std::string out = Run(room, code);
    EXPECT_EQ(out.find("Switch_Num"), std::string::npos) << out;
    EXPECT_EQ(out.find("does not load"), std::string::npos) << out;
}

// "Pit" can be entered from N but has no move out, and no move leads to "Island". "E" can be
// reached and leads back, so it must not be named.
TEST_F(Lint, TheMapFindsDeadEndsAndLabelsConditions) {
    std::ofstream(dir / "scenes" / "main.json") << R"({"objects": [
      {"name": "FrameManager", "components": [{"type": "FrameManager"}], "children": [
        {"name": "Main", "children": [
          {"name": "N", "children": [
            {"name": "ToE", "components": [{"type": "FrameMover", "nextFrame": "/FrameManager/Main/E"}]},
            {"name": "ToPit", "components": [{"type": "FrameMoverReq", "nextFrame": "/FrameManager/Main/Pit",
               "requirement": [{"key": "D1_isUnlocked", "v": 1}]}]}]},
          {"name": "E", "children": [
            {"name": "Back", "components": [{"type": "FrameMover", "nextFrame": "../.."}]},
            {"name": "ToN", "components": [{"type": "FrameMover", "nextFrame": "/FrameManager/Main/N"}]}]},
          {"name": "Pit"},
          {"name": "Island"}]}]}]})";
    testing::internal::CaptureStdout();
    // Prints the findings and writes the picture in one run. Findings give code 1, and the picture
    // is written all the same.
    int code = app::RunMap(dir, "main", dir / "map.svg");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("view Pit has no way back to N"), std::string::npos) << out;
    EXPECT_NE(out.find("view Island cannot be reached from N"), std::string::npos) << out;
    EXPECT_EQ(out.find("view E"), std::string::npos) << out;
    std::ifstream in(dir / "map.svg");
    std::stringstream svg;
    svg << in.rdbuf();
    // A requirement is drawn as key=value: the key "D1_isUnlocked" with "v" 1 becomes
    // "D1_isUnlocked=1".
    EXPECT_NE(svg.str().find("D1_isUnlocked=1"), std::string::npos);
}

}  // namespace
