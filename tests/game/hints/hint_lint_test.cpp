// The content check of the hint screen: every table hint has its object with pages frame1 to
// frameN, and the managers carry the names other components find them by.
#include <gtest/gtest.h>

#include <fstream>

#include "app/lint.h"
#include "support/harness.h"

namespace {

TEST(HintLint, ReportsMissingHintsBadPagesAndMisnamedManagers) {
    auto dir = testsupport::MakeTempDir();
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "title.json") << R"({"objects": []})";
    std::ofstream(dir / "scenes" / "main.json") << R"({"objects": [
      {"name": "Hinter", "components": [{"type": "HintManager", "Hints": "Hints"}], "children": [
        {"name": "Hints", "children": [
          {"name": "hint1", "children": [{"name": "frame1"}]},
          {"name": "hint2", "children": [{"name": "frame1"}, {"name": "frame3"}, {"name": "note"}]},
          {"name": "hint3"}]}]},
      {"name": "Ads", "components": [{"type": "AdManager"}]}]})";
    testing::internal::CaptureStdout();
    int code = app::RunLint(dir, {"main"});
    std::string out = testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(dir);

    EXPECT_EQ(code, 1);
    for (const char* want : {
             "main: /Hinter: the HintManager object must be named \"HintManager\"",
             "main: /Hinter: HintManager.pHint is not set",
             "main: hint page /Hinter/Hints/hint2/note is not named frameN",
             "main: hint /Hinter/Hints/hint2 has no page frame2 of its 2",
             "main: hint /Hinter/Hints/hint3 has no pages",
             "main: hint \"hint4\" has no object under /Hinter/Hints",
             "main: hint \"hint55\" has no object under /Hinter/Hints",
             "main: /Ads: the AdManager object must be named \"AdManager\"",
         })
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
    EXPECT_EQ(out.find("\"hint1\""), std::string::npos) << out;
    EXPECT_EQ(out.find("hint1/"), std::string::npos) << out;
}

}  // namespace
