// After three failed saves in a row a small notice says progress is not being kept; the next
// good save hides it, and the game runs on throughout. A save of a newer format shows it too.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include "engine/prefs/pref_format.h"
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

namespace {

// A save written by a newer build of the game is left as it is: this game plays without saving
// and says so on screen from the first frame.
TEST_F(SaveNoticeTest, ShowsFromTheStartWhenTheSaveIsOfANewerFormat) {
    std::string bytes = eng::EncodePrefFile(40, {{"Wheel_Num", int32_t{3}}});
    const uint32_t version = eng::kPrefFormatVersion + 1;
    for (size_t i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>(version >> (8 * i));
    const size_t body = bytes.size() - 4;
    const uint32_t crc = eng::Crc32(std::string_view(bytes).substr(0, body));
    for (size_t i = 0; i < 4; ++i)
        bytes[body + i] = static_cast<char>(crc >> (8 * i));
    std::ofstream(dataDir_ / "prefs.dat", std::ios::binary) << bytes;

    Boot("core", "title");
    S().Frames(2);
    EXPECT_TRUE(Active("/Singleton/SaveNotice"));
    EXPECT_TRUE(LogHas("progress is not being saved"));
    game::Settings::Set("Wheel_Num", 5);
    game::Settings::Save();
    S().Frames(2);
    EXPECT_FALSE(S().Flush());
    EXPECT_TRUE(Active("/Singleton/SaveNotice"));
    std::ifstream in(dataDir_ / "prefs.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dataDir_))
        ++files;
    EXPECT_EQ(files, 1u);
}

// In the shipped game a progress save that reached the disk shows a brief "Saved" mark, not
// more often than every five seconds; a change of view alone (no progress) shows none.
class SavedMark : public testsupport::GameTest {
  protected:
    // A progress change saved and written, then the next frame.
    void SavedNow() {
        game::Settings::Set("Wheel_Num", ++changes_);
        game::Settings::Save();
        ASSERT_TRUE(S().Flush());
        S().Frames(1);
    }
    int changes_ = 0;
};

TEST_F(SavedMark, ShowsBrieflyOnceAProgressSaveIsOnDiskAndNotMoreOftenThanEveryFewSeconds) {
    Boot("../../content", "main");
    const std::string mark = "/Settings/Saved";
    S().Wait(6);
    EXPECT_FALSE(Active(mark));
    Tap("/FrameManager/Main/N/ToRight");
    S().Flush();
    S().Wait(0.5);
    EXPECT_FALSE(Active(mark)) << "a change of view saves no progress";

    SavedNow();
    EXPECT_TRUE(Active(mark));
    S().Wait(1.6);
    EXPECT_FALSE(Active(mark)) << "the mark is brief";
    SavedNow();
    EXPECT_FALSE(Active(mark)) << "not again within five seconds";
    S().Wait(4);
    SavedNow();
    EXPECT_TRUE(Active(mark));
    EXPECT_TRUE(S().world().NextStepDue() > 0) << "a shown mark waits for its end, idle";
}

}  // namespace
