#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "engine/platform/log.h"

namespace testsupport {

// The game's server in every test that starts none of its own: a loopback port nobody serves,
// so each request to it is refused at once and no test looks up the real server's name.
inline constexpr const char* kNoServer = "http://127.0.0.1:9";

// The folder of a fixture content set under tests/fixtures/.
std::filesystem::path Fixture(const std::string& name);
// A fresh empty folder, removed by the caller (GameTest removes its own).
std::filesystem::path MakeTempDir();
// Puts the fixtures' game file (the shipped game's catalogue and hint table) in a content
// folder a test writes.
void WriteGameFile(const std::filesystem::path& contentDir);

// A scenario test on the headless backend: boots fixture scenes on a private data folder and
// reads the log written since the boot.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Boots through the fixture's title scene, then loads `scene`.
    app::Session& Boot(const std::string& fixture, const std::string& scene = "main",
                       const std::string& lang = "en", const std::string& platform = "desktop");
    // The same for a content folder of the test's own, with two frames run after the load.
    app::Session& BootContent(const std::filesystem::path& contentDir, const std::string& scene,
                              const std::string& lang);
    // Ends the running game and empties the data folder, for a new first run.
    void ClearData();
    // As a new process on the same data folder: flushes, tears down, boots again.
    app::Session& Restart(const std::string& scene = "main");
    app::Session& S() { return *session_; }

    // Taps and fails the test when the tap cannot be made.
    void Tap(const std::string& path);
    bool Active(const std::string& path);
    std::vector<std::string> Views() { return session_->ActiveViews(); }

    // Log lines since the boot (or since the last Restart).
    std::vector<eng::LogLine> Logged() const;
    bool LogHas(const std::string& text) const;
    size_t Errors() const;
    // Names of the objects whose sounds played since the boot.
    std::vector<std::string> Sounds() const;

    std::filesystem::path dataDir_;
    app::Options options_;
    std::unique_ptr<app::Session> session_;
    std::string scene_ = "main";
    size_t logStart_ = 0;
};

// Runs a shell command, standard error included in `output`; gives its exit code (-1 when it
// did not exit normally).
int RunCommand(const std::string& cmd, std::string& output);
// The game binary under test.
std::string Binary();

// Runs `mothlight replay` on a script text in a child process; gives the exit code and fills
// `output` with what it printed. `extraArgs` go before the script (already quoted); without a
// --server among them the replay gets kNoServer.
int RunReplayText(const std::string& fixture, const std::string& script, std::string& output,
                  const std::filesystem::path& dataDir = {}, const std::string& extraArgs = {});

}  // namespace testsupport
