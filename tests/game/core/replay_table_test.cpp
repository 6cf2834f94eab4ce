// The one table of replay commands: every command in it is reached by a script line and reads
// its own words, and the reference in docs/replay.md and `replay --help` is the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <sstream>

#include "app/replay.h"
#include "support/harness.h"

namespace {

std::string Line(const std::string& name, size_t words) {
    std::string line = name;
    for (size_t i = 0; i < words; ++i)
        line += " x" + std::to_string(i);
    return line;
}

// Each line runs in a game process of its own: a command whose words were not checked would
// go on to do its work there (restart, kill), not in the test.
TEST(ReplayTable, EveryCommandIsReachedAndRefusesAWrongNumberOfWordsNamingItsLine) {
    struct Run {
        std::string line, usage;
        std::future<std::pair<int, std::string>> result;
    };
    std::vector<Run> runs;
    for (const app::ReplayCommand* c : app::ReplayCommands()) {
        std::vector<std::string> lines = {Line(c->name, c->maxArgs + 1)};
        if (c->minArgs > 0) lines.push_back(Line(c->name, c->minArgs - 1));
        for (const std::string& line : lines)
            runs.push_back({line, c->usage, {}});
    }
    ASSERT_FALSE(runs.empty());
    // A few game processes at a time.
    constexpr size_t kAtOnce = 4;
    for (size_t first = 0; first < runs.size(); first += kAtOnce) {
        size_t end = std::min(runs.size(), first + kAtOnce);
        for (size_t i = first; i < end; ++i)
            runs[i].result = std::async(std::launch::async, [line = runs[i].line] {
                std::string out;
                int code = testsupport::RunReplayText("core", "start main\n" + line + "\n", out);
                return std::make_pair(code, out);
            });
        for (size_t i = first; i < end; ++i) {
            auto [code, out] = runs[i].result.get();
            EXPECT_EQ(code, 2) << runs[i].line << "\n" << out;
            EXPECT_NE(out.find("test.replay:2: usage: " + runs[i].usage), std::string::npos)
                << runs[i].line << "\n"
                << out;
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
