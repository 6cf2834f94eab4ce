// The one-game-per-folder lock at its edges: a program the game starts does not inherit it, it
// is held until the last save on quit is done, and a folder removed under a running game is
// never saved into again, even once another game has made a new one at the same path.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/session.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/prefs/folder_lock.h"
#include "engine/prefs/pref_store.h"
#include "support/harness.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Listing(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out[e.path().filename().string()] = testsupport::ReadBytes(e.path());
    return out;
}

// PATH with a stand-in for the system's browser first: it writes its process id and stays.
class FakeBrowser {
  public:
    FakeBrowser() {
        const fs::path script = bin_ / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\necho $$ > '" << (bin_ / "pid").string()
                              << "'\nexec sleep 60\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", (bin_.Path().string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeBrowser() {
        ::setenv("PATH", oldPath_.c_str(), 1);
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }
    // Waits for the stand-in to run; false if it never did.
    bool Started() {
        for (int i = 0; i < 200 && pid_ <= 0; ++i) {
            std::ifstream in(bin_ / "pid");
            in >> pid_;
            if (pid_ <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pid_ > 0 && ::kill(pid_, 0) == 0;
    }

  private:
    testsupport::TempFolder bin_;
    std::string oldPath_;
    pid_t pid_ = 0;
};

TEST(FolderLockEdges, ABrowserOpenedFromTheGameDoesNotKeepTheFolderHeld) {
    testsupport::TempFolder data;
    FakeBrowser browser;
    auto lock = std::make_unique<eng::FolderLock>(data.Path());
    ASSERT_EQ(lock->state(), eng::FolderLock::State::Held);
    eng::sdl::SdlPlatform platform("en", false);
    platform.OpenURL("https://example.com/more-apps");
    ASSERT_TRUE(browser.Started());
    lock.reset();
    // The browser still runs; the folder is free all the same.
    EXPECT_EQ(eng::FolderLock(data.Path()).state(), eng::FolderLock::State::Held);
}

class FolderLockEdgesGame : public testsupport::GameTest {};

TEST_F(FolderLockEdgesGame, TheLockIsHeldUntilTheLastSaveOnQuitIsDone) {
    // Each folder flush, the last step of a save, asks whether another game could take the
    // folder at that moment.
    auto probes = std::make_shared<std::vector<eng::FolderLock::State>>();
    eng::FileOps ops = eng::FileOps::Posix();
    auto realFsync = ops.fsync;
    const fs::path folder = dataDir_;
    ops.fsync = [realFsync, probes, folder](int fd) {
        probes->push_back(eng::FolderLock(folder).state());
        return realFsync(fd);
    };
    options_.fileOps = ops;
    Boot("core");
    ASSERT_TRUE(S().Flush());
    probes->clear();
    // Changed and not yet saved: the session's end saves it.
    S().prefs().SetInt("Wheel_Num", 7);
    session_.reset();
    ASSERT_FALSE(probes->empty()) << "quitting saved nothing";
    for (auto state : *probes)
        EXPECT_EQ(state, eng::FolderLock::State::InUse) << "the folder was free during a save";
    EXPECT_EQ(eng::PrefStore(dataDir_).GetInt("Wheel_Num", 0), 7);
}

TEST_F(FolderLockEdgesGame, AFolderRemovedDuringPlayIsNeverSavedIntoAndTheNoticeShows) {
    Boot("core");
    Tap("/FrameManager/Main/N/ToW");
    ASSERT_TRUE(S().Flush());
    S().Frames(2);
    EXPECT_FALSE(Active("/Singleton/SaveNotice"));

    fs::remove_all(dataDir_);
    // A second game starts on the same path and makes the folder anew.
    app::Options second = options_;
    auto other = std::make_unique<app::Session>(second);
    other->Start("main");
    ASSERT_TRUE(other->Flush());
    const auto theirs = Listing(dataDir_);
    ASSERT_FALSE(theirs.empty());

    Tap("/FrameManager/Main/W/ToN");
    EXPECT_FALSE(S().Flush());
    S().Frames(2);
    EXPECT_TRUE(Active("/Singleton/SaveNotice"));
    EXPECT_TRUE(LogHas("was replaced by another folder while the game ran"));
    session_.reset();
    EXPECT_EQ(Listing(dataDir_), theirs);
}

}  // namespace
