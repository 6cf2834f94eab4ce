// The one table of replay commands: every command in it is reached by a script line and reads
// its own arguments, and the reference in docs/replay.md and `replay --help` is the table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/replay.h"
#include "support/harness.h"

namespace {

// Plays a script in this process; gives the exit code and what it printed to standard error.
int PlayHere(const std::string& script, std::string& errors) {
    auto dir = testsupport::MakeTempDir();
    auto file = dir / "test.replay";
    std::ofstream(file) << script;
    app::ReplayOptions options;
    options.game.contentDir = testsupport::Fixture("core");
    options.game.dataDir = dir / "data";
    options.scripts = {file.string()};
    testing::internal::CaptureStderr();
    int code = app::RunReplay(options, "mothlight");
    errors = testing::internal::GetCapturedStderr();
    std::filesystem::remove_all(dir);
    return code;
}

std::string Line(const std::string& name, size_t words) {
    std::string line = name;
    for (size_t i = 0; i < words; ++i)
        line += " x" + std::to_string(i);
    return line;
}

TEST(ReplayTable, EveryCommandIsReachedAndRefusesAWrongNumberOfWordsNamingItsLine) {
    auto commands = app::ReplayCommands();
    ASSERT_FALSE(commands.empty());
    for (const app::ReplayCommand* c : commands) {
        std::vector<std::string> lines = {Line(c->name, c->maxArgs + 1)};
        if (c->minArgs > 0) lines.push_back(Line(c->name, c->minArgs - 1));
        for (const std::string& line : lines) {
            std::string errors;
            EXPECT_EQ(PlayHere("start main\n" + line + "\n", errors), 2) << line << "\n" << errors;
            EXPECT_NE(errors.find("test.replay:2: usage: " + c->usage), std::string::npos)
                << line << "\n"
                << errors;
        }
    }
}

TEST(ReplayTable, EveryCommandHasItsPlaceInTheReference) {
    for (const app::ReplayCommand* c : app::ReplayCommands()) {
        EXPECT_FALSE(c->doc.empty()) << c->name;
        EXPECT_TRUE(c->run) << c->name << " has no work in this build";
        for (const app::ReplayDoc& row : c->doc)
            EXPECT_EQ(row.form.rfind(c->name, 0), 0u) << c->name << ": " << row.form;
    }
}

// docs/replay.md holds each section's tables between markers; a change to the table shows
// here with the text to put there.
TEST(ReplayTable, TheDocsAndTheHelpListTheTable) {
    std::ifstream in(std::string(MOTHLIGHT_SOURCE_DIR) + "/docs/replay.md");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string docs = ss.str();
    for (const std::string& section : app::ReplaySections()) {
        std::string begin = "<!-- commands: " + section + " -->\n";
        std::string end = "<!-- end of commands -->";
        auto at = docs.find(begin);
        std::string want = app::ReplayReferenceMarkdown(section);
        ASSERT_NE(at, std::string::npos) << "docs/replay.md has no " << begin << want << end;
        at += begin.size();
        EXPECT_EQ(docs.substr(at, docs.find(end, at) - at), want)
            << "docs/replay.md, section \"" << section << "\":\n"
            << begin << want << end;
    }
    std::string help;
    EXPECT_EQ(testsupport::RunCommand(testsupport::Binary() + " replay --help", help), 0);
    for (const app::ReplayCommand* c : app::ReplayCommands())
        for (const app::ReplayDoc& row : c->doc)
            EXPECT_NE(help.find("    " + row.form + "\n"), std::string::npos) << row.form;
}

}  // namespace
