// The content check of the hints: the game file's table reads keys of the catalogue and has
// pages in both languages; the hint screen's objects are set and named as other components
// find them; pages a scene gives itself are frame1 to frameN.
#include <gtest/gtest.h>

#include <fstream>

#include "app/lint.h"
#include "support/harness.h"

namespace {

// Builds a small content folder in a temporary directory, runs the lint on it inside the test
// process, and compares the exit code and the printed text. SetUp writes the title scene, whose
// Settings component extends the catalogue with Extra_isDone; a test then adds game.json and the
// main scene, usually through Run, before the lint reads them all. Expected messages name a file,
// a line and a path, so the line breaks inside the JSON literals are part of what is tested. The
// folder lasts for one test and is shared by all its runs.
struct HintLint : ::testing::Test {
    std::filesystem::path dir = testsupport::MakeTempDir();
    void SetUp() override {
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "title.json") << R"({"objects": [
          {"name": "Settings", "components": [{"type": "Settings",
            "catalogueExtension": [{"key": "Extra_isDone", "v": 0}]}]}]})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Run(const std::string& game, const std::string& main, int& code) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before RunLint opens it.
        std::ofstream(dir / "game.json") << game;
        std::ofstream(dir / "scenes" / "main.json") << main;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        code = app::RunLint(dir, {"main"});
        // Both captures have to be ended before the next Run, since googletest allows one capture
        // per stream at a time. The result is standard output followed by standard error,
        // whichever was written first.
        std::string err = testing::internal::GetCapturedStderr();
        return testing::internal::GetCapturedStdout() + err;
    }
};

// Only hint2 and hint3 are meant to be reported: hint2 reads two keys that nothing declares, and
// hint3 lacks Japanese and has a second English page of blanks. Dial_Num with a count of 2 is a
// family, which is why hint3 may read Dial_Num1. Moving a line break here changes the expected
// places: hint2 opens on the eighth line, hence game.json:8.
constexpr const char* kGame = R"({"format": 1, "name": "Lint Room", "server": "http://127.0.0.1:9",
  "links": {"home": "https://a.example/", "apps": "https://a.example/apps"},
  "share": {"link": "https://a.example/room"},
  "progress": [{"key": "Box_isUnlocked"}, {"key": "Dial_Num", "count": 2}],
  "hints": [
    {"id": "hint1", "key": "Box_isUnlocked", "value": 0,
     "pages": {"en": ["Open the box."], "ja": ["箱を開けましょう。"]}},
    {"id": "hint2", "key": "Typo_isCleared", "value": 0,
     "passedWhen": {"key": "Other_isDone", "value": 1},
     "pages": {"en": ["One."], "ja": ["一。"]}},
    {"id": "hint3", "key": "Dial_Num1", "value": 0, "pages": {"en": ["Turn it.", "  "]}},
    {"id": "hint4", "key": "Extra_isDone", "value": 0,
     "pages": {"en": ["From the title's extension."], "ja": ["延長から。"]}}]})";

TEST_F(HintLint, ReportsTableAndScreenProblems) {
    int code = 0;
    // Hinter and Ads carry components that must sit on objects of a fixed name. hint1 has two
    // pages named as frames, so frame1 and frame2 are expected; frame3 leaves frame2 missing, and
    // note is reported apart without adding to the 2. hint9 has no entry in kGame.
    std::string out = Run(kGame, R"({"objects": [
      {"name": "Hinter", "components": [{"type": "HintManager", "Hints": "Hints"}], "children": [
        {"name": "Hints", "children": [
          {"name": "hint1", "children": [{"name": "frame1"}, {"name": "frame3"}, {"name": "note"}]},
          {"name": "hint9", "children": [{"name": "frame1"}]}]}]},
      {"name": "Ads", "components": [{"type": "AdManager"}]}]})",
                          code);
    EXPECT_EQ(code, 1) << out;
    // Each text is searched for anywhere in the output, so the order of the messages is free. Path
    // indices count from zero: /hints/1 is hint2, and /pages/en/1 is the second page of hint3.
    for (const char* want : {
             "game.json:8: /hints/1/key: the hint \"hint2\" reads \"Typo_isCleared\", which is not "
             "in the progress catalogue",
             "game.json:9: /hints/1/passedWhen/key: the hint \"hint2\" reads \"Other_isDone\"",
             "game.json:11: /hints/2/pages/ja: the hint \"hint3\" has no page in ja",
             "game.json:11: /hints/2/pages/en/1: the page of the hint \"hint3\" is empty",
             "scenes/main.json:2: /Hinter: the HintManager object must be named \"HintManager\"",
             "scenes/main.json:2: /Hinter: HintManager.pHint is not set",
             "scenes/main.json:2: /Hinter: HintManager.pageTemplate is not set",
             "scenes/main.json:4: /Hinter/Hints/hint1/note: the hint page is not named frameN",
             "scenes/main.json:4: /Hinter/Hints/hint1: the hint has no page frame2 of its 2",
             "scenes/main.json:5: /Hinter/Hints/hint9: the hint is not in the hint table of "
             "game.json",
             "scenes/main.json:6: /Ads: the AdManager object must be named \"AdManager\"",
         })
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
    // A key of the catalogue, or of an older title's extension, is no problem.
    for (const char* clean : {"\"Box_isUnlocked\"", "\"Dial_Num1\"", "\"Extra_isDone\""})
        EXPECT_EQ(out.find(clean), std::string::npos) << clean << "\n" << out;
}

// A room without a timer leaves objWhiteOut unset.
TEST_F(HintLint, ACompleteTableWithAPageTemplateIsClean) {
    int code = 0;
    // One object, /B, serves for several references at once. Hints has no children here: with a
    // page template set, the table's hints need no page objects in the scene. The exit code is not
    // checked, because hint2 and hint3 of kGame are still reported.
    std::string out = Run(kGame, R"({"objects": [
      {"name": "HintManager", "components": [{"type": "HintManager", "pHint": "/B",
        "AdMessageBox": "/B", "NoNetwork": "/B", "HintDetail": "/B", "Hints": "/B/Hints",
        "taptonext": "/B", "taptoclose": "/B", "pageTemplate": "/B/Page"}]},
      {"name": "B", "children": [{"name": "Hints"},
        {"name": "Page", "active": false, "components": [{"type": "Text", "text": ""}]}]}]})",
                          code);
    // Only the table's own faults remain.
    for (const char* gone : {"main:", "pageTemplate"})
        EXPECT_EQ(out.find(gone), std::string::npos) << gone << "\n" << out;
}

TEST_F(HintLint, AMissingOrDamagedGameFileStopsTheLintWithItsPlace) {
    struct Case {
        // Null stands for no game.json at all, as opposed to one with damaged contents.
        const char* game;
        const char* error;
    };
    // In turn: no file, valid JSON with a value of the wrong type, and JSON that breaks off. For
    // the last only the prefix is compared, leaving the parser's own wording open.
    const Case cases[] = {
        {nullptr, "lint: game.json: cannot open"},
        {R"({"format": 1, "name": "R", "server": "s", "links": {"home": "h", "apps": "a"},
            "share": {"link": "l"}, "progress": [{"key": 5}]})",
         "lint: game.json: /progress/0/key: expected a text, found an integer"},
        {"{\"format\": 1,", "lint: game.json: "},
    };
    for (const Case& c : cases) {
        // The folder is shared by the cases, so a file left by an earlier one would hide the
        // missing-file case if the order changed. Removing a file that does not exist is no error.
        std::filesystem::remove(dir / "game.json");
        int code = 0;
        std::string out;
        if (c.game) {
            out = Run(c.game, R"({"objects": []})", code);
        } else {
            // Run would create game.json even from an empty text, so this case writes the scene
            // itself and captures only standard error, where the message is expected.
            std::ofstream(dir / "scenes" / "main.json") << R"({"objects": []})";
            testing::internal::CaptureStderr();
            code = app::RunLint(dir, {"main"});
            out = testing::internal::GetCapturedStderr();
        }
        // 2 means the lint could not do its work, unlike the 1 it returns for problems found in
        // the content.
        EXPECT_EQ(code, 2) << c.error;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.error << "\n" << out;
    }
}

}  // namespace
