// A power cut: an ext4 file system on a loop device is shut down without flushing its journal
// while the store saves in a loop; after remounting, no acknowledged save may be lost and the
// store must load. A store that skips its flushes must fail the same test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "engine/prefs/pref_store.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// From the kernel's ext4 interface: shut the file system down, dropping the journal's tail.
constexpr unsigned long kExt4Shutdown = _IOR('X', 125, uint32_t);
constexpr uint32_t kGoingNoLogFlush = 2;

bool Sh(const std::string& cmd) {
    return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

// SetUp builds a small ext4 image, tries one mount to find out whether this machine allows it, and
// unmounts again because Run mounts for itself. The image stays between rounds, so the counter
// goes on from one cut to the next.
class PowerCut : public ::testing::Test {
  protected:
    fs::path dir, image, mnt;
    std::string loop;
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "power-cut test needs root (loop devices and mount)";
        dir = testsupport::MakeTempDir();
        image = dir / "disk.img";
        mnt = dir / "mnt";
        fs::create_directories(mnt);
        if (!Sh("truncate -s 16M " + image.string()) || !Sh("mkfs.ext4 -q -F " + image.string()))
            GTEST_SKIP() << "mkfs.ext4 is not available";
        if (!Mount()) GTEST_SKIP() << "cannot mount a loop device here";
        Sh("umount " + mnt.string());
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, and without root no folder was made.
        if (dir.empty()) return;
        Sh("umount " + mnt.string());
        fs::remove_all(dir);
    }
    // noauto_da_alloc: no rescue of replaced files by the file system, so only our flushes count.
    bool Mount() {
        return Sh("mount -o loop,noauto_da_alloc " + image.string() + " " + mnt.string());
    }

    // These count rounds, not saves: acked goes up by at most one per cut, when at least one save
    // was acknowledged.
    struct Result {
        int cuts = 0, lost = 0, unreadable = 0;
        long acked = 0;
    };

    Result Run(int cuts, bool withFlushes, unsigned seed) {
        Result r;
        std::mt19937 rng(seed);
        for (int cut = 0; cut < cuts; ++cut) {
            if (!Mount()) {
                ADD_FAILURE() << "remount failed";
                break;
            }
            int pipefd[2];
            if (pipe(pipefd) != 0) std::abort();
            // The saving loop needs a process of its own, so that it can be killed in the middle
            // of a save without running the store's destructor.
            pid_t child = fork();
            if (child == 0) {
                close(pipefd[0]);
                eng::FileOps ops = eng::FileOps::Posix();
                if (!withFlushes) {
                    // The stubs claim success, so the store acknowledges saves that may not have
                    // reached the disk.
                    ops.fdatasync = [](int) { return 0; };
                    ops.fsync = [](int) { return 0; };
                }
                eng::PrefStore store(mnt / "data", ops);
                int32_t n = store.GetInt("counter", 0);
                for (;;) {
                    ++n;
                    store.SetInt("counter", n);
                    // Text and counter come from the same number, so a state mixed from two saves
                    // shows up as a mismatch after the cut.
                    store.SetString("text", "state " + std::to_string(n));
                    if (store.FlushNow()) {
                        // Sent after FlushNow has succeeded. The pipe is not on the file system
                        // under test, so the number survives the cut.
                        if (write(pipefd[1], &n, sizeof n) != sizeof n) _exit(1);
                    }
                }
            }
            // The parent must drop its own write end, or the read loop below would never see the
            // end of the pipe.
            close(pipefd[1]);
            // Waits 20 to 99 ms, so the cuts fall at different points of a save.
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 80));
            int fd = open(mnt.c_str(), O_RDONLY | O_DIRECTORY);
            uint32_t flags = kGoingNoLogFlush;
            if (fd < 0 || ioctl(fd, kExt4Shutdown, &flags) != 0)
                ADD_FAILURE() << "shutdown ioctl failed";
            if (fd >= 0) close(fd);
            // Killed after the shutdown, so the child is still saving when the cut comes.
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            int32_t ack = 0, last = 0;
            while (read(pipefd[0], &ack, sizeof ack) == sizeof ack)
                last = ack;
            close(pipefd[0]);
            r.acked += last > 0;
            Sh("umount " + mnt.string());
            if (!Mount()) {
                ADD_FAILURE() << "remount after the cut failed";
                break;
            }
            {
                eng::PrefStore after(mnt / "data");
                auto counter = after.FindInt("counter");
                auto text = after.FindString("text");
                if (counter && (!text || *text != "state " + std::to_string(*counter)))
                    ++r.unreadable;
                // A counter above last is fine, as the cut may fall between the save and its
                // acknowledgement. With last 40, a counter of 41 passes and 39 is a loss; a
                // missing counter counts as 0.
                if (counter.value_or(0) < last) ++r.lost;
            }
            Sh("umount " + mnt.string());
            ++r.cuts;
        }
        return r;
    }
};

int Cuts() {
    const char* env = std::getenv("MOTHLIGHT_CUTS");
    return env ? std::atoi(env) : 12;
}

TEST_F(PowerCut, NoAcknowledgedSaveIsLost) {
    Result r = Run(Cuts(), true, 7);
    std::cout << "power cuts: " << r.cuts << ", acknowledged saves lost: " << r.lost
              << ", unreadable states: " << r.unreadable << "\n";
    EXPECT_EQ(r.lost, 0);
    EXPECT_EQ(r.unreadable, 0);
    // Run stops early when a mount fails, and this keeps such a short run from passing.
    EXPECT_EQ(r.cuts, Cuts());
}

TEST_F(PowerCut, AStoreWithoutItsFlushesIsCaught) {
    Result r = Run(8, false, 11);
    std::cout << "without flushes: " << r.cuts << " cuts, " << r.lost
              << " acknowledged saves lost\n";
    // Shows that the cut can lose data at all; without that, zero losses in the test above would
    // prove little.
    EXPECT_GT(r.lost + r.unreadable, 0);
}

}  // namespace
