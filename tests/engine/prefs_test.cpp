// PrefStore keeps int and text values across restarts, saves off the game thread, and loads the
// newest valid file while setting damaged ones aside.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/log.h"
#include "engine/prefs/pref_format.h"
#include "engine/prefs/pref_store.h"
#include "support/temp_folder.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

using testsupport::TempFolder;

// Gives nullopt when the file cannot be opened and an empty string when it is there but empty, so
// callers can tell the two apart.
std::optional<std::string> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are in place before a store opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<PrefFile> DecodeAt(const fs::path& path) {
    auto bytes = ReadBytes(path);
    PrefFile file;
    std::string error;
    // A missing file and an invalid one both give nullopt. Tests that need to know which it was
    // check for the file separately.
    if (!bytes || !DecodePrefFile(*bytes, file, error)) return std::nullopt;
    return file;
}

// Files in the folder whose names start with prefix, with their bytes.
std::map<std::string, std::string> FilesStartingWith(const fs::path& folder,
                                                     const std::string& prefix) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Matches only at the start of the name, so "prefs.dat.damaged-" does not count prefs.dat
        // itself.
        if (name.rfind(prefix, 0) == 0) found[name] = ReadBytes(entry.path()).value_or("");
    }
    return found;
}

// Collects the warnings and errors logged from `mark` on. Callers take the mark just before
// opening a store, which keeps lines of earlier cases out.
std::vector<LogLine> ProblemsSince(size_t mark) {
    std::vector<LogLine> problems;
    for (LogLine& line : Log::Get().LinesFrom(mark))
        if (line.level != LogLevel::Info) problems.push_back(std::move(line));
    return problems;
}

// One string with each byte value from 0 to 255, so it includes NUL, line breaks and sequences
// that are not valid UTF-8.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Overwrites four bytes in place, lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00. The
// string must already reach at least to `at` + 4.
void PutU32(std::string& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Makes an edited file pass the checksum, so that the decoder gets as far as the check a case is
// about. Needs at least four bytes, as the subtraction would otherwise wrap.
void FixChecksum(std::string& bytes) {
    const size_t body = bytes.size() - 4;
    PutU32(bytes, body, Crc32(std::string_view(bytes).substr(0, body)));
}

// Known CRC-32 values, among them the usual check input "123456789". They pin the algorithm, since
// a different one would still agree with itself on a round trip and yet reject existing saves.
TEST(PrefFormat, Crc32MatchesZlib) {
    EXPECT_EQ(Crc32(""), 0u);
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

// Damages a good 56-byte file in one way per case and expects the decoder to refuse it for the
// stated reason. The reasons also pin the order of the checks, with size before checksum and
// checksum before magic.
TEST(PrefFormat, RejectsAnythingButAWellFormedFile) {
    // "name" sorts first: kind@20 keyLength@21 key@25 textLength@29 text@33; then "volume":
    // kind@37 keyLength@38 key@42 value@48; then the checksum@52.
    const std::string good =
        EncodePrefFile(3, {{"volume", int32_t{7}}, {"name", std::string("moth")}});
    // The offsets in the cases below rest on this size. If the format changes, this stops the test
    // before the edits hit the wrong fields.
    ASSERT_EQ(good.size(), 56u);
    {
        PrefFile file;
        std::string error;
        ASSERT_TRUE(DecodePrefFile(good, file, error)) << error;
        EXPECT_EQ(file.generation, 3u);
        EXPECT_EQ(file.entries.size(), 2u);
    }
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        // False leaves the stored checksum stale, as accidental damage would. True recomputes it,
        // so the file is intact as far as the checksum can tell and only the structure is wrong.
        bool fixChecksum;
        const char* reason;
    };
    // The key length 0xFFFFFFF0 is chosen to overflow: added to the key's offset 25 in 32 bits it
    // gives 9, which looks inside the file. A count of 1 leaves the 15 bytes of the second entry,
    // 37 to 51, unread. In the case with an added byte, the new checksum moves to offset 53, and
    // the old checksum's first byte at 52 becomes the trailing one.
    const std::vector<Case> cases = {
        {"empty", [](std::string& s) { s.clear(); }, false, "too short"},
        {"header only", [](std::string& s) { s.resize(20); }, false, "too short"},
        {"cut inside the first entry", [](std::string& s) { s.resize(30); }, false, "checksum"},
        {"cut before the checksum", [](std::string& s) { s.resize(52); }, false, "checksum"},
        {"last byte missing", [](std::string& s) { s.resize(55); }, false, "checksum"},
        {"flip in the magic", [](std::string& s) { s[0] ^= 0x20; }, false, "checksum"},
        {"flip in the generation", [](std::string& s) { s[9] ^= 0x01; }, false, "checksum"},
        {"flip in a key", [](std::string& s) { s[26] ^= 0x40; }, false, "checksum"},
        {"flip in a value", [](std::string& s) { s[49] ^= 0x10; }, false, "checksum"},
        {"flip in the checksum", [](std::string& s) { s[54] ^= 0x01; }, false, "checksum"},
        {"wrong magic", [](std::string& s) { s[3] = 'X'; }, true, "magic"},
        {"unknown version", [](std::string& s) { PutU32(s, 4, 2); }, true, "version"},
        {"text length past the end", [](std::string& s) { PutU32(s, 29, 1000); }, true,
         "past the end"},
        {"hostile key length", [](std::string& s) { PutU32(s, 21, 0xFFFFFFF0u); }, true,
         "past the end"},
        {"count past the end", [](std::string& s) { PutU32(s, 16, 1000000); }, true, "count"},
        {"count short of the entries", [](std::string& s) { PutU32(s, 16, 1); }, true,
         "trailing bytes"},
        {"byte after the entries", [](std::string& s) { s.push_back('\0'); }, true,
         "trailing bytes"},
        {"unknown kind", [](std::string& s) { s[37] = 2; }, true, "unknown kind"},
        {"duplicate key",
         [](std::string& s) {
             // Two int entries with four-letter keys put the second key at offset 38: the first
             // entry takes 20 to 32, then come a kind byte at 33 and a length at 34. Overwriting
             // it by hand is needed because a PrefMap cannot hold a key twice.
             s = EncodePrefFile(1, {{"aaaa", int32_t{1}}, {"bbbb", int32_t{2}}});
             s.replace(38, 4, "aaaa");
         },
         true, "twice"},
        {"too large", [](std::string& s) { s.assign(kMaxPrefFileBytes + 1, '\0'); }, false,
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new copy, so damage does not add up.
        std::string bytes = good;
        c.damage(bytes);
        if (c.fixChecksum) FixChecksum(bytes);
        PrefFile file;
        std::string error;
        EXPECT_FALSE(DecodePrefFile(bytes, file, error));
        // Checking the reason matters as much as the refusal, because a case could otherwise pass
        // by failing an earlier check than the one it names.
        EXPECT_THAT(error, testing::HasSubstr(c.reason));
    }
}

// Lengths are stored in the file, so keys and texts may hold any bytes, and an empty key or text
// is a value like any other. The s suffix keeps the parts after \0, which a plain literal would
// lose.
TEST(PrefValues, RoundTripKeepsOddBytes) {
    using namespace std::string_literals;
    const PrefMap values = {
        {"", int32_t{-1}},
        {"min", int32_t{INT32_MIN}},
        {"max", int32_t{INT32_MAX}},
        {"zero", int32_t{0}},
        {"nul\0key"s, "nul\0text\0"s},
        {"\xff\xfe high", AllBytes()},
        {"empty text", ""s},
        {std::string(1000, 'k'), std::string(100000, '\x80')},
    };
    TempFolder folder;
    {
        // The block ends this store before the next one reads the folder, so the values below come
        // from disk.
        PrefStore store(folder.Path());
        for (const auto& [key, value] : values) {
            if (const int32_t* number = std::get_if<int32_t>(&value)) {
                store.SetInt(key, *number);
            } else {
                store.SetString(key, std::get<std::string>(value));
            }
        }
        ASSERT_TRUE(store.FlushNow());
    }
    PrefStore reloaded(folder.Path());
    std::vector<std::string> expectedKeys;
    for (const auto& [key, value] : values) {
        expectedKeys.push_back(key);
        // PrintToString escapes NUL and other unprintable bytes, which keeps the trace readable
        // for the odd keys.
        SCOPED_TRACE(testing::PrintToString(key));
        ASSERT_TRUE(reloaded.Has(key));
        if (const int32_t* number = std::get_if<int32_t>(&value)) {
            EXPECT_EQ(reloaded.FindInt(key), *number);
        } else {
            EXPECT_EQ(reloaded.FindString(key), std::get<std::string>(value));
        }
    }
    // Keys come back in the order in which a PrefMap iterates, not in the order they were set.
    EXPECT_EQ(reloaded.Keys(), expectedKeys);
}

// A key holds one value of one kind, and a write of the other kind replaces it. Reading it as the
// wrong kind finds nothing and gives the caller's default, with no conversion between text and
// number.
TEST(PrefValues, KindChangesWithTheLastWrite) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> writes;
        bool endsAsText;
    };
    const std::vector<Case> cases = {
        {"int then text",
         [](PrefStore& s) {
             s.SetInt("k", 5);
             s.SetString("k", "five");
         },
         true},
        {"text then int",
         [](PrefStore& s) {
             s.SetString("k", "five");
             s.SetInt("k", 5);
         },
         false},
        {"int, text, int",
         [](PrefStore& s) {
             s.SetInt("k", 5);
             s.SetString("k", "five");
             s.SetInt("k", 5);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Runs on the store that made the writes and again on one loaded from disk, so memory and
        // file must agree.
        auto check = [&](const PrefStore& store) {
            EXPECT_TRUE(store.Has("k"));
            EXPECT_EQ(store.Keys().size(), 1u);
            if (c.endsAsText) {
                EXPECT_EQ(store.FindInt("k"), std::nullopt);
                // The default -7 differs from the 5 written, so a stale int left behind the text
                // would show.
                EXPECT_EQ(store.GetInt("k", -7), -7);
                EXPECT_EQ(store.FindString("k"), "five");
            } else {
                EXPECT_EQ(store.FindString("k"), std::nullopt);
                EXPECT_EQ(store.GetString("k", "def"), "def");
                EXPECT_EQ(store.FindInt("k"), 5);
            }
        };
        {
            PrefStore store(folder.Path());
            c.writes(store);
            check(store);
        }
        PrefStore reloaded(folder.Path());
        check(reloaded);
    }
}

TEST(PrefValues, DeletesArePersisted) {
    TempFolder folder;
    {
        PrefStore store(folder.Path());
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.SetInt("c", 3);
        ASSERT_TRUE(store.FlushNow());
        store.Delete("b");
        // Deleting a key that does not exist does nothing and must not upset the flush that
        // follows.
        store.Delete("never there");
        ASSERT_TRUE(store.FlushNow());
    }
    {
        PrefStore store(folder.Path());
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"}));
        EXPECT_FALSE(store.Has("b"));
        // No flush follows here. The destructor has to save the emptied state, or the next store
        // would find "a" and "c" again.
        store.DeleteAll();
        EXPECT_TRUE(store.Keys().empty());
    }
    PrefStore store(folder.Path());
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(store.GetInt("a", 42), 42);
}

// A save raises the generation by one, and only when something differs from the saved state. Here
// it goes 0, 1, stays at 1, then 2, and after a restart it goes on from the file to 3.
TEST(PrefSaving, GenerationGrowsAndOnlyRealChangesAreWritten) {
    TempFolder folder;
    {
        PrefStore store(folder.Path());
        EXPECT_EQ(store.Generation(), 0u);
        EXPECT_TRUE(store.AllSaved());
        store.SetInt("volume", 7);
        EXPECT_FALSE(store.AllSaved());
        ASSERT_TRUE(store.FlushNow());
        EXPECT_TRUE(store.AllSaved());
        EXPECT_EQ(store.Generation(), 1u);

        // Setting a value to what it already is, or deleting an absent key, leaves the store fully
        // saved, so FlushNow succeeds without writing.
        store.SetInt("volume", 7);
        store.Delete("missing");
        EXPECT_TRUE(store.AllSaved());
        ASSERT_TRUE(store.FlushNow());
        EXPECT_EQ(store.Generation(), 1u);

        store.SetInt("volume", 8);
        ASSERT_TRUE(store.FlushNow());
        EXPECT_EQ(store.Generation(), 2u);
    }
    PrefStore store(folder.Path());
    EXPECT_EQ(store.Generation(), 2u);
    store.SetInt("volume", 9);
    ASSERT_TRUE(store.FlushNow());
    EXPECT_EQ(store.Generation(), 3u);
    auto dat = DecodeAt(folder / "prefs.dat");
    auto bak = DecodeAt(folder / "prefs.bak");
    ASSERT_TRUE(dat && bak);
    EXPECT_EQ(dat->generation, 3u);
    EXPECT_EQ(dat->entries.at("volume"), PrefValue(int32_t{9}));
    // A save keeps the state before it as the backup: 9 is in prefs.dat at generation 3, and 8 is
    // in prefs.bak at generation 2.
    EXPECT_EQ(bak->generation, 2u);
    EXPECT_EQ(bak->entries.at("volume"), PrefValue(int32_t{8}));
}

TEST(PrefSaving, DestructorSavesWhatIsUnsaved) {
    TempFolder folder;
    {
        PrefStore store(folder.Path());
        store.SetString("name", "moth");
        // "name" is handed to the writer here, while "late" is set afterwards and reaches the disk
        // only if the destructor saves changes made since the last EndFrame.
        store.EndFrame();
        store.SetInt("late", 1);
    }
    PrefStore store(folder.Path());
    EXPECT_EQ(store.FindString("name"), "moth");
    EXPECT_EQ(store.FindInt("late"), 1);
}

// EndFrame alone must get the last state to disk. How many of the 300 frames are written on the
// way is left open, because states may be skipped while the writer is busy.
TEST(PrefSaving, EndFrameSavesOnTheWriterWithoutFlushNow) {
    TempFolder folder;
    PrefStore store(folder.Path());
    for (int32_t frame = 1; frame <= 300; ++frame) {
        store.SetInt("frame", frame);
        store.EndFrame();
    }
    // Polls for up to 1000 times 10 ms, about ten seconds, and stops as soon as all is saved.
    // Calling FlushNow here would defeat the purpose of the test.
    for (int i = 0; i < 1000 && !store.AllSaved(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(store.AllSaved());
    auto dat = DecodeAt(folder / "prefs.dat");
    ASSERT_TRUE(dat);
    EXPECT_EQ(dat->entries.at("frame"), PrefValue(int32_t{300}));
}

// Holds the writer inside its first sync until released, counting temp files created.
struct StalledDisk {
    // Guards `entered` and `released`, which the test and the writer thread share. `tempOpens` is
    // counted outside the lock and is atomic for that reason.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    std::atomic<int> tempOpens{0};

    // Takes the owning pointer to this same object, so the returned functions keep it alive for as
    // long as a store or its writer holds them.
    FileOps Ops(const std::shared_ptr<StalledDisk>& self) {
        FileOps ops = FileOps::Posix();
        // `real` takes the original function before the assignment replaces it, so the wrapper
        // does not call itself. Opens of a directory are left out of the count.
        ops.open = [self, real = ops.open](const std::string& path, int flags, mode_t mode) {
            if ((flags & O_DIRECTORY) == 0) ++self->tempOpens;
            return real(path, flags, mode);
        };
        ops.fdatasync = [self, real = ops.fdatasync](int fd) {
            std::unique_lock lock(self->mutex);
            self->entered = true;
            self->changed.notify_all();
            // Waiting gives up the mutex, so the test can see `entered` and set `released`. The
            // flag stays set, and later syncs pass straight through.
            self->changed.wait(lock, [&] { return self->released; });
            return real(fd);
        };
        return ops;
    }
};

// While one save is stuck, later frames must neither queue up nor block. Of the 50 states only the
// first and the last are written, which makes two temp files and generation 2.
TEST(PrefSaving, LatestSnapshotWinsWhileTheWriterIsBusy) {
    TempFolder folder;
    auto disk = std::make_shared<StalledDisk>();
    PrefStore store(folder.Path(), disk->Ops(disk));
    store.SetInt("v", 1);
    store.EndFrame();
    {
        std::unique_lock lock(disk->mutex);
        // Waits until the writer has really taken state 1. Without this, a newer state could
        // replace it first, and one save would be enough instead of two.
        disk->changed.wait(lock, [&] { return disk->entered; });
    }
    // The writer is stuck on the disk; frames go on and each newer state replaces the waiting one.
    for (int32_t v = 2; v <= 50; ++v) {
        store.SetInt("v", v);
        store.SetString("text", std::to_string(v));
        store.EndFrame();
    }
    // This line is reached only because EndFrame does not wait for the disk, which is still held
    // at this point.
    EXPECT_FALSE(store.AllSaved());
    {
        std::lock_guard lock(disk->mutex);
        disk->released = true;
    }
    disk->changed.notify_all();
    ASSERT_TRUE(store.FlushNow());
    EXPECT_EQ(disk->tempOpens.load(), 2);
    auto dat = DecodeAt(folder / "prefs.dat");
    ASSERT_TRUE(dat);
    EXPECT_EQ(dat->generation, 2u);
    EXPECT_EQ(dat->entries.at("v"), PrefValue(int32_t{50}));
    // Both entries come from frame 50, so the snapshot was taken whole and not mixed from two
    // frames.
    EXPECT_EQ(dat->entries.at("text"), PrefValue(std::string("50")));
}

enum class FileKind { Valid, Invalid, Missing };

// Goes through the pairs of valid, invalid and missing files. The highest valid generation is
// loaded, damaged files are moved aside, a missing one is no problem, and the next save must fit
// whatever was found.
TEST(PrefLoad, ChoosesTheNewerValidFile) {
    struct Case {
        FileKind dat;
        uint64_t datGeneration;
        FileKind bak;
        uint64_t bakGeneration;
        const char* expectedFrom;  // nullptr: nothing loaded
        // Counts damaged files only. An older prefs.dat that is set aside is covered by the sum of
        // valid files below.
        size_t expectedSetAside;
    };
    const std::vector<Case> cases = {
        {FileKind::Valid, 5, FileKind::Valid, 4, "dat", 0},
        {FileKind::Valid, 3, FileKind::Valid, 7, "bak", 0},
        {FileKind::Valid, 5, FileKind::Invalid, 0, "dat", 1},
        {FileKind::Valid, 5, FileKind::Missing, 0, "dat", 0},
        {FileKind::Invalid, 0, FileKind::Valid, 4, "bak", 1},
        {FileKind::Invalid, 0, FileKind::Invalid, 0, nullptr, 2},
        {FileKind::Invalid, 0, FileKind::Missing, 0, nullptr, 1},
        {FileKind::Missing, 0, FileKind::Valid, 4, "bak", 0},
        {FileKind::Missing, 0, FileKind::Invalid, 0, nullptr, 1},
        {FileKind::Missing, 0, FileKind::Missing, 0, nullptr, 0},
    };
    // Writes nothing for Missing, so the name stays free. `from` goes into the contents, which
    // lets the test tell afterwards which file a state came from.
    auto place = [](const fs::path& path, FileKind kind, uint64_t generation, const char* from) {
        if (kind == FileKind::Valid)
            WriteBytes(path, EncodePrefFile(generation, {{"from", std::string(from)}}));
        if (kind == FileKind::Invalid) WriteBytes(path, std::string("not prefs ") + from);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "dat " << static_cast<int>(c.dat) << " bak " << static_cast<int>(c.bak));
        TempFolder folder;
        place(folder / "prefs.dat", c.dat, c.datGeneration, "dat");
        place(folder / "prefs.bak", c.bak, c.bakGeneration, "bak");
        const size_t mark = Log::Get().Count();
        PrefStore store(folder.Path());

        const bool anyInvalid = c.dat == FileKind::Invalid || c.bak == FileKind::Invalid;
        // A prefs.dat older than prefs.bak is set aside with a warning (PrefHostile.ARestored*).
        const bool restored = c.dat == FileKind::Valid && c.bak == FileKind::Valid &&
                              c.bakGeneration > c.datGeneration;
        EXPECT_EQ(ProblemsSince(mark).empty(), !anyInvalid && !restored);
        // Files set aside are renamed and still start with "prefs.", so none may vanish. For
        // generations 3 and 7 the sum is 0 + 1 + 1 = 2: the older copy under its new name, and
        // prefs.bak.
        EXPECT_EQ(FilesStartingWith(folder.Path(), "prefs.").size(),
                  c.expectedSetAside + (c.dat == FileKind::Valid) + (c.bak == FileKind::Valid));
        EXPECT_EQ(FilesStartingWith(folder.Path(), "prefs.dat.damaged-").size(),
                  c.dat == FileKind::Invalid ? 1u : 0u);
        if (c.expectedFrom == nullptr) {
            EXPECT_TRUE(store.Keys().empty());
            EXPECT_EQ(store.Generation(), 0u);
        } else {
            EXPECT_EQ(store.FindString("from"), c.expectedFrom);
        }

        // The next save goes above every generation seen and keeps the loaded state as backup.
        store.SetInt("saved", 1);
        ASSERT_TRUE(store.FlushNow());
        // The next generation must top both files, not only the loaded one. For 3 and 7 it is 8,
        // and with no valid file it is 1.
        const uint64_t highest = std::max(c.dat == FileKind::Valid ? c.datGeneration : 0,
                                          c.bak == FileKind::Valid ? c.bakGeneration : 0);
        auto dat = DecodeAt(folder / "prefs.dat");
        ASSERT_TRUE(dat);
        EXPECT_EQ(dat->generation, highest + 1);
        auto bak = DecodeAt(folder / "prefs.bak");
        if (c.expectedFrom == nullptr) {
            // Nothing was loaded, so there is no earlier state to keep and the first save must not
            // invent a backup.
            EXPECT_FALSE(fs::exists(folder / "prefs.bak"));
        } else {
            ASSERT_TRUE(bak);
            EXPECT_EQ(bak->entries.at("from"), PrefValue(std::string(c.expectedFrom)));
        }
    }
}

TEST(PrefLoad, LeftoverTempFileIsIgnoredAndDeleted) {
    TempFolder folder;
    WriteBytes(folder / "prefs.dat", EncodePrefFile(2, {{"v", int32_t{2}}}));
    // The first 17 bytes of a save with a higher generation, as an interrupted write could leave
    // them. The store must not take the state from it, and must delete it without a warning since
    // the real files are complete.
    WriteBytes(folder / "prefs.tmp", EncodePrefFile(3, {{"v", int32_t{3}}}).substr(0, 17));
    const size_t mark = Log::Get().Count();
    PrefStore store(folder.Path());
    EXPECT_EQ(store.FindInt("v"), 2);
    EXPECT_FALSE(fs::exists(folder / "prefs.tmp"));
    EXPECT_TRUE(ProblemsSince(mark).empty());
}

// Damages prefs.dat twice, with the likely names for a kept copy already taken, and then saves
// twice. All earlier files and both damaged ones must still be there with their own bytes.
TEST(PrefLoad, DamagedFilesAreSetAsideAndNeverOverwritten) {
    TempFolder folder;
    // Names the store might pick for this second or the next two are already taken.
    std::map<std::string, std::string> occupied;
    const long long now = static_cast<long long>(std::time(nullptr));
    // Three seconds are covered, because the clock may move on between this line and the moment
    // the store picks a name.
    for (long long t = now; t <= now + 2; ++t) {
        const std::string name = "prefs.dat.damaged-" + std::to_string(t) + "-1";
        occupied[name] = "occupied " + std::to_string(t);
        WriteBytes(folder.Path() / name, occupied[name]);
    }
    // The length is given because the text holds a NUL: 19 letters and spaces, then the NUL and
    // one high byte make 21.
    const std::string first = std::string("first damaged bytes\0\xff", 21);
    std::string second = EncodePrefFile(9, {{"k", int32_t{1}}});
    // Only the checksum is touched, so the file looks right in everything else and must be refused
    // for the mismatch alone.
    second[second.size() - 1] ^= 0x01;

    WriteBytes(folder / "prefs.dat", first);
    size_t mark = Log::Get().Count();
    { PrefStore store(folder.Path()); }
    auto problems = ProblemsSince(mark);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].text.find("prefs.dat"), std::string::npos) << problems[0].text;

    WriteBytes(folder / "prefs.dat", second);
    mark = Log::Get().Count();
    {
        PrefStore store(folder.Path());
        problems = ProblemsSince(mark);
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems[0].text.find("checksum mismatch"), std::string::npos)
            << problems[0].text;
        // Two saves, so that both prefs.dat and prefs.bak are written after the damage. Neither
        // write may land on a copy that was kept.
        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.FlushNow());
        store.SetInt("fresh", 2);
        ASSERT_TRUE(store.FlushNow());
    }

    auto damaged = FilesStartingWith(folder.Path(), "prefs.dat.damaged-");
    // Three occupied names and two damaged files make five. A lower number means that one copy
    // replaced another.
    ASSERT_EQ(damaged.size(), occupied.size() + 2);
    std::vector<std::string> keptBytes;
    for (const auto& [name, bytes] : damaged) {
        if (occupied.contains(name)) {
            EXPECT_EQ(bytes, occupied[name]) << name;
        } else {
            keptBytes.push_back(bytes);
        }
    }
    // The order is left open, since the names the store picks need not sort in the order of the
    // damage.
    EXPECT_THAT(keptBytes, testing::UnorderedElementsAre(first, second));
    EXPECT_EQ(PrefStore(folder.Path()).FindInt("fresh"), 2);
}

}  // namespace
}  // namespace eng
