// After three failed saves in a row a small notice says progress is not being kept; the next
// good save hides it, and the game runs on throughout.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "engine/prefs/pref_store.h"
#include "game/core/settings.h"
#include "support/harness.h"

namespace {

class SaveNoticeTest : public testsupport::GameTest {};

TEST_F(SaveNoticeTest, ShowsAfterThreeFailuresAndHidesAfterAGoodSave) {
    static std::atomic<bool> diskFull{false};
    diskFull = false;
    eng::FileOps ops = eng::FileOps::Posix();
    auto realWrite = ops.write;
    ops.write = [realWrite](int fd, const char* data, size_t size) -> ssize_t {
        if (diskFull) {
            errno = ENOSPC;
            return -1;
        }
        return realWrite(fd, data, size);
    };
    options_.fileOps = ops;
    Boot("core", "title");
    // One failed save per step: no retries of an unchanged state in between.
    S().prefs().SetRetryInterval(std::chrono::hours(1));
    auto saveAndWait = [&](int times) {
        for (int i = 0; i < times; ++i) {
            game::Settings::Set("Wheel_Num", i);
            game::Settings::Save();
            S().prefs().FlushNow();
            S().Frames(1);
        }
    };
    diskFull = true;
    saveAndWait(2);
    EXPECT_FALSE(Active("/Singleton/SaveNotice"));
    saveAndWait(1);
    EXPECT_TRUE(Active("/Singleton/SaveNotice"));
    EXPECT_TRUE(LogHas("progress is not being saved"));
    diskFull = false;
    saveAndWait(1);
    EXPECT_FALSE(Active("/Singleton/SaveNotice"));
    Restart("title");
    EXPECT_EQ(game::Settings::Get("Wheel_Num"), 0);
}

}  // namespace
