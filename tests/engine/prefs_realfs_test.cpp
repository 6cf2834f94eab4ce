// Real file systems that refuse writes: a tiny tmpfs that fills up and a read-only mount. The
// store logs once, keeps the last good state, lets the game run, and saves once it can.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/log.h"
#include "engine/prefs/pref_store.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// Mounts a 64 KiB tmpfs for each test and makes saving fail, once by filling it and once by
// remounting it read-only. The tests follow the failing store through its return values, its
// failure count and the error lines logged since a mark taken beforehand. They open a second store
// on the same folder to learn what is really saved, because the failing store already holds newer
// values in memory. Shell commands go through one helper that hides their output and reports
// whether they exited with zero.
bool Sh(const std::string& cmd) {
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

class RealFs : public ::testing::Test {
  protected:
    fs::path mnt;
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
        mnt = testsupport::MakeTempDir();
        if (!Sh("mount -t tmpfs -o size=64k tmpfs " + mnt.string()))
            GTEST_SKIP() << "cannot mount tmpfs";
    }
    void TearDown() override {
        // Still empty when SetUp skipped for lack of root.
        if (mnt.empty()) return;
        Sh("umount " + mnt.string());
        fs::remove_all(mnt);
    }
    size_t ErrorsSince(size_t mark) {
        size_t n = 0;
        for (auto& l : eng::Log::Get().LinesFrom(mark))
            n += l.level == eng::LogLevel::Error;
        return n;
    }
};

TEST_F(RealFs, AFullDiskKeepsTheLastGoodStateAndSavesOnceThereIsRoom) {
    auto data = mnt / "data";
    {
        eng::PrefStore store(data);
        store.SetInt("counter", 1);
        ASSERT_TRUE(store.FlushNow());
    }
    // Fill the disk, leaving less than a save needs.
    Sh("dd if=/dev/zero of=" + (mnt / "filler").string() + " bs=1k count=1024");
    size_t mark = eng::Log::Get().Count();
    eng::PrefStore store(data);
    for (int i = 2; i < 6; ++i) {
        store.SetInt("counter", i);
        store.SetString("big", std::string(16 * 1024, 'x'));
        EXPECT_FALSE(store.FlushNow());
    }
    EXPECT_EQ(ErrorsSince(mark), 1u);  // once per kind of failure
    EXPECT_GE(store.ConsecutiveFailures(), 3);
    EXPECT_EQ(eng::PrefStore(data).GetInt("counter", 0), 1);
    fs::remove(mnt / "filler");
    // No value is set again here: the state left by the last round of the loop is still pending
    // and gets written, so the folder then holds 5.
    EXPECT_TRUE(store.FlushNow());
    EXPECT_EQ(store.ConsecutiveFailures(), 0);
    EXPECT_EQ(eng::PrefStore(data).GetInt("counter", 0), 5);
}

TEST_F(RealFs, AReadOnlyFolderRunsInMemoryAndKeepsWhatWasThere) {
    auto data = mnt / "data";
    {
        eng::PrefStore store(data);
        store.SetInt("counter", 7);
        ASSERT_TRUE(store.FlushNow());
    }
    ASSERT_TRUE(Sh("mount -o remount,ro " + mnt.string()));
    size_t mark = eng::Log::Get().Count();
    {
        eng::PrefStore store(data);
        EXPECT_EQ(store.GetInt("counter", 0), 7);
        store.SetInt("counter", 8);
        EXPECT_FALSE(store.FlushNow());
        EXPECT_FALSE(store.FlushNow());
        EXPECT_EQ(store.GetInt("counter", 0), 8);
    }
    EXPECT_EQ(ErrorsSince(mark), 1u);
    ASSERT_TRUE(Sh("mount -o remount,rw " + mnt.string()));
    // The store holding 8 was destroyed while the mount was still read-only, so its last chance to
    // save failed too and 7 remains.
    EXPECT_EQ(eng::PrefStore(data).GetInt("counter", 0), 7);
}

}  // namespace
