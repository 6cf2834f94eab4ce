/*
 * Runs the game for tests in two ways: as a session inside the test process, or as the built
 * program playing a replay script. For the first, SetUp makes a private data directory, a boot
 * function builds a session on it, and the helpers then act on that session and on the log lines
 * written since it began. Restart keeps the directory, so saved progress carries over, while
 * ClearData empties it. For the second, RunReplayText writes the script to a temporary file and
 * hands a command line to RunCommand, which returns the exit code and the output.
 */
#include "support/harness.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace testsupport {

std::filesystem::path Fixture(const std::string& name) {
    // A name may climb out of the fixtures: "../../content" ends up in the content folder beside
    // the test directory.
    return std::filesystem::path(MOTHLIGHT_TEST_DIR) / "fixtures" / name;
}

std::filesystem::path MakeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mothlight-test-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, so it needs a writable buffer, and
    // tmpl then holds the real path.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

void WriteGameFile(const std::filesystem::path& contentDir) {
    std::filesystem::copy_file(Fixture("core") / "game.json", contentDir / "game.json",
                               std::filesystem::copy_options::overwrite_existing);
}

void GameTest::SetUp() {
    dataDir_ = MakeTempDir();
    options_.server = kNoServer;
}

void GameTest::TearDown() {
    // The session goes before the directory it uses. The error code keeps a failed removal from
    // throwing out of the teardown.
    session_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

app::Session& GameTest::BootContent(const std::filesystem::path& contentDir,
                                    const std::string& scene, const std::string& lang) {
    options_.contentDir = contentDir;
    options_.dataDir = dataDir_;
    options_.lang = lang;
    session_.reset();
    logStart_ = eng::Log::Get().Count();
    session_ = std::make_unique<app::Session>(options_);
    session_->Start(scene);
    // Two frames are run here, whereas Boot returns straight after Start. The platform option is
    // left as it was.
    session_->Frames(2);
    return *session_;
}

app::Session& GameTest::Boot(const std::string& fixture, const std::string& scene,
                             const std::string& lang, const std::string& platform) {
    options_.contentDir = Fixture(fixture);
    options_.dataDir = dataDir_;
    options_.lang = lang;
    options_.platform = platform;
    scene_ = scene;
    session_.reset();
    // Taken between the two sessions: closing lines of the old one are left out, and lines from
    // building the new one count.
    logStart_ = eng::Log::Get().Count();
    session_ = std::make_unique<app::Session>(options_);
    session_->Start(scene);
    return *session_;
}

void GameTest::ClearData() {
    // Leaves no session behind, so a boot must follow before Tap, Restart or Sounds.
    session_.reset();
    for (auto& e : std::filesystem::directory_iterator(dataDir_))
        std::filesystem::remove_all(e.path());
}

app::Session& GameTest::Restart(const std::string& scene) {
    session_->Flush();
    session_.reset();
    logStart_ = eng::Log::Get().Count();
    session_ = std::make_unique<app::Session>(options_);
    session_->Start(scene);
    return *session_;
}

void GameTest::Tap(const std::string& path) {
    std::string err = session_->Tap(path);
    // A failed ASSERT returns from Tap alone; the calling test runs on.
    ASSERT_TRUE(err.empty()) << err;
}

bool GameTest::Active(const std::string& path) {
    eng::GameObject* o = session_->Resolve(path);
    // A path that resolves to nothing counts as inactive.
    return o && o->activeInHierarchy();
}

std::vector<eng::LogLine> GameTest::Logged() const {
    return eng::Log::Get().LinesFrom(logStart_);
}

bool GameTest::LogHas(const std::string& text) const {
    for (auto& l : Logged())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

size_t GameTest::Errors() const {
    size_t n = 0;
    for (auto& l : Logged())
        if (l.level == eng::LogLevel::Error) ++n;
    return n;
}

std::vector<std::string> GameTest::Sounds() const {
    std::vector<std::string> out;
    for (auto& p : session_->mixer().plays)
        out.push_back(p.who);
    return out;
}

int RunCommand(const std::string& cmd, std::string& output) {
    output.clear();
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    // Reads until the program closes its output, so a long report is complete before pclose
    // collects the status.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        output.append(buf.data(), n);
    int status = pclose(p);
    // A program ended by a signal gives -1, as does a failed popen; exit code 2 comes back as 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Binary() {
    const char* bin = std::getenv("MOTHLIGHT_BINARY");
    return bin ? bin : MOTHLIGHT_BINARY;
}

int RunReplayText(const std::string& fixture, const std::string& script, std::string& output,
                  const std::filesystem::path& dataDir, const std::string& extraArgs) {
    auto dir = MakeTempDir();
    auto file = dir / "test.replay";
    std::ofstream(file) << script;
    // A data directory given by the caller outlives the cleanup below, so several replays can
    // share one save.
    auto data = dataDir.empty() ? dir / "data" : dataDir;
    std::string server = extraArgs.find("--server") == std::string::npos
                             ? std::string(" --server ") + kNoServer
                             : std::string();
    int code =
        RunCommand(Binary() + " replay --content '" + Fixture(fixture).string() + "' --data-dir '" +
                       data.string() + "'" + server + " " + extraArgs + " '" + file.string() + "'",
                   output);
    std::filesystem::remove_all(dir);
    return code;
}

}  // namespace testsupport
