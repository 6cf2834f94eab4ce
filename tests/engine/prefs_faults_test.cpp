// PrefStore survives failing system calls and being killed mid-save: the disk always holds the
// last or the one-before-last complete state, failures are logged once per kind, and saving
// resumes with a whole new file.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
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

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Searching backwards from position 0 can match only at the start of the name, which makes rfind a
// prefix test. Directory order is unspecified, so callers check the count before using an element.
std::vector<std::string> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    return found;
}

std::vector<std::string> LinesSince(size_t mark, LogLevel level) {
    std::vector<std::string> texts;
    for (LogLine& line : Log::Get().LinesFrom(mark))
        if (line.level == level) texts.push_back(std::move(line.text));
    return texts;
}

// Polls about every millisecond and gives up after 10000 sleeps, so at least ten seconds. The
// condition may have effects: some callers run EndFrame inside it to drive the store while
// waiting.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 10000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Text that changes length with the counter, so a torn or mixed file cannot pass for a whole one.
std::string TextFor(int32_t counter) {
    // Counter 3 gives 3 zero bytes, "moth 3" and 3 bytes of 0xff, 12 in all; counter 40 gives 3, 7
    // and 7, so 17. The zero and 0xff bytes also check that strings are stored by length and not
    // as plain text.
    const auto n = static_cast<size_t>(counter);
    return std::string(n % 37, '\0') + "moth " + std::to_string(counter) +
           std::string(n % 11, '\xff');
}

// Keys for both the planned failures and the call counts. The first nine are the steps of a save;
// the last three belong to loading, preparing the folder and moving an unusable file away.
enum class Call {
    OpenTemp,
    Write,
    SyncTemp,
    CloseTemp,
    RenameDatToBak,
    RenameTempToDat,
    OpenFolder,
    SyncFolder,
    CloseFolder,
    SetAside,
    ReadFile,
    MakeDirs,
};

const char* CallName(Call call) {
    switch (call) {
        case Call::OpenTemp:
            return "open temp";
        case Call::Write:
            return "write";
        case Call::SyncTemp:
            return "fdatasync";
        case Call::CloseTemp:
            return "close temp";
        case Call::RenameDatToBak:
            return "rename dat to bak";
        case Call::RenameTempToDat:
            return "rename temp to dat";
        case Call::OpenFolder:
            return "open folder";
        case Call::SyncFolder:
            return "fsync folder";
        case Call::CloseFolder:
            return "close folder";
        case Call::SetAside:
            return "set aside";
        case Call::ReadFile:
            return "read file";
        case Call::MakeDirs:
            return "make dirs";
    }
    return "?";
}

// The real file system, except for the failures a test asks for.
class FaultyDisk {
  public:
    // Trip counts down only positive values, so -1 stays as it is and the call keeps failing until
    // Heal or another Fail for the same call.
    static constexpr int kAlways = -1;

    // Replaces an earlier fault for the same call; faults for different calls stand side by side.
    void Fail(Call call, int code, int times = 1) {
        std::lock_guard lock(mutex_);
        faults_[call] = {code, times};
    }
    // chunk caps each single write, interruptions is how many writes first fail with EINTR, and
    // spaceLeft is a total that shrinks across writes.
    void LimitWrites(size_t chunk, int interruptions, size_t spaceLeft) {
        std::lock_guard lock(mutex_);
        writeChunk_ = chunk;
        interruptions_ = interruptions;
        spaceLeft_ = spaceLeft;
    }
    // Removes faults and limits but keeps the call counts, so a test can compare counts from
    // before and after. Open folder descriptors stay known too, since they still have to be
    // recognised when closed.
    void Heal() {
        std::lock_guard lock(mutex_);
        faults_.clear();
        writeChunk_ = spaceLeft_ = std::numeric_limits<size_t>::max();
        interruptions_ = 0;
    }
    // Counts attempts, including those made to fail. A call not seen yet is inserted with 0, so
    // this needs the lock although it looks like a plain read.
    int Calls(Call call) {
        std::lock_guard lock(mutex_);
        return calls_[call];
    }

    // Each wrapper asks Trip first and reaches the real operation only if no fault is due, so a
    // failed call has no effect on disk, close excepted. The lambdas share ownership of the disk,
    // so it lives as long as any store using these operations. Starting from a copy of real lets
    // operations not replaced here pass straight through.
    static FileOps Ops(const std::shared_ptr<FaultyDisk>& disk) {
        FileOps real = FileOps::Posix();
        FileOps ops = real;
        ops.open = [disk, real](const std::string& path, int flags, mode_t mode) {
            // O_DIRECTORY is what tells the folder open from the open of the temporary file. The
            // descriptor is remembered because close receives nothing but a number.
            const bool folder = (flags & O_DIRECTORY) != 0;
            if (disk->Trip(folder ? Call::OpenFolder : Call::OpenTemp)) return -1;
            const int fd = real.open(path, flags, mode);
            if (folder && fd >= 0) disk->RememberFolder(fd);
            return fd;
        };
        ops.write = [disk, real](int fd, const char* data, size_t size) -> ssize_t {
            if (disk->Trip(Call::Write)) return -1;
            int code = 0;
            // May shorten the request. The real write then returns fewer bytes than the store
            // asked for, and the store has to carry on with the rest.
            size = disk->AllowWrite(size, code);
            if (code != 0) {
                errno = code;
                return -1;
            }
            return real.write(fd, data, size);
        };
        // The two sync calls are told apart by function, not by descriptor: fdatasync counts as
        // the temporary file, fsync as the folder.
        ops.fdatasync = [disk, real](int fd) {
            return disk->Trip(Call::SyncTemp) ? -1 : real.fdatasync(fd);
        };
        ops.fsync = [disk, real](int fd) {
            return disk->Trip(Call::SyncFolder) ? -1 : real.fsync(fd);
        };
        ops.close = [disk, real](int fd) {
            // ForgetFolder runs on every close, failing or not. The system reuses descriptor
            // numbers, so a stale entry would make a later temporary file count as a folder.
            const bool failed =
                disk->Trip(disk->ForgetFolder(fd) ? Call::CloseFolder : Call::CloseTemp);
            // Trip has just set errno, and the real close below may overwrite it, so the planned
            // code is kept and put back.
            const int code = errno;
            // Like Linux, the descriptor is gone even when close reports an error.
            const int result = real.close(fd);
            if (!failed) return result;
            errno = code;
            return -1;
        };
        ops.rename = [disk, real](const std::string& from, const std::string& to) {
            // Only the target name decides: a rename to anything but prefs.bak counts as
            // installing the new prefs.dat.
            const bool toBak = fs::path(to).filename() == "prefs.bak";
            if (disk->Trip(toBak ? Call::RenameDatToBak : Call::RenameTempToDat)) return -1;
            return real.rename(from, to);
        };
        ops.renameNoReplace = [disk, real](const std::string& from, const std::string& to) {
            return disk->Trip(Call::SetAside) ? -1 : real.renameNoReplace(from, to);
        };
        ops.readFile = [disk, real](const std::string& path, size_t maxBytes, std::string& out) {
            return disk->Trip(Call::ReadFile) ? -1 : real.readFile(path, maxBytes, out);
        };
        ops.makeDirs = [disk, real](const std::string& path) {
            return disk->Trip(Call::MakeDirs) ? -1 : real.makeDirs(path);
        };
        return ops;
    }

  private:
    struct Fault {
        int code = 0;
        int times = 0;
    };

    // True, with errno set, when this call is to fail.
    bool Trip(Call call) {
        int code = 0;
        {
            std::lock_guard lock(mutex_);
            // Counted before looking for a fault, so failed attempts show up in Calls as well.
            ++calls_[call];
            auto it = faults_.find(call);
            if (it == faults_.end() || it->second.times == 0) return false;
            // With times 1 the first call lowers it to 0 and fails; the next one finds 0 above and
            // goes through.
            if (it->second.times > 0) --it->second.times;
            code = it->second.code;
        }
        // Set after the lock is released, so that nothing done while unlocking can change it
        // before the caller reads it.
        errno = code;
        return true;
    }
    // Returns how many bytes may be written, or sets code when the write is to fail. Interruptions
    // are used up before space is looked at.
    size_t AllowWrite(size_t size, int& code) {
        std::lock_guard lock(mutex_);
        if (interruptions_ > 0) {
            --interruptions_;
            code = EINTR;
            return 0;
        }
        if (spaceLeft_ == 0) {
            code = ENOSPC;
            return 0;
        }
        // With chunk 5, one interruption and 23 bytes left, a long save sees EINTR, then writes of
        // 5, 5, 5, 5 and 3 bytes, then ENOSPC.
        size = std::min({size, writeChunk_, spaceLeft_});
        spaceLeft_ -= size;
        return size;
    }
    void RememberFolder(int fd) {
        std::lock_guard lock(mutex_);
        folderFds_.insert(fd);
    }
    bool ForgetFolder(int fd) {
        std::lock_guard lock(mutex_);
        return folderFds_.erase(fd) > 0;
    }

    // Guards all the fields below, since the store may make its calls on another thread while the
    // test sets faults or reads counts.
    std::mutex mutex_;
    std::map<Call, Fault> faults_;
    std::map<Call, int> calls_;
    // Descriptors opened as folders and not yet closed.
    std::set<int> folderFds_;
    size_t writeChunk_ = std::numeric_limits<size_t>::max();
    size_t spaceLeft_ = std::numeric_limits<size_t>::max();
    int interruptions_ = 0;
};

// The defaults equal what LoadFresh returns for a folder without a save.
struct Saved {
    int32_t counter = 0;
    std::string text;
};

// What a fresh start of the game would find in the folder.
Saved LoadFresh(const fs::path& folder) {
    // Opens the folder without a FaultyDisk, so planned faults do not touch this read even while
    // the store under test is still failing.
    PrefStore store(folder);
    return {store.GetInt("counter", 0), store.GetString("text", "")};
}

// Both entries derive from one counter, so a file mixing two states shows up as a text that does
// not fit its counter. Nothing is on disk until a flush or EndFrame follows.
void SetCounter(PrefStore& store, int32_t counter) {
    store.SetInt("counter", counter);
    store.SetString("text", TextFor(counter));
}

TEST(PrefFaults, FailedSaveLeavesOldOrNewStateAndTheNextSaveWritesItAll) {
    const std::vector<Call> calls = {Call::OpenTemp,   Call::Write,          Call::SyncTemp,
                                     Call::CloseTemp,  Call::RenameDatToBak, Call::RenameTempToDat,
                                     Call::OpenFolder, Call::SyncFolder,     Call::CloseFolder};
    for (Call call : calls) {
        for (int code : {EIO, ENOSPC, EROFS}) {
            // Nine calls, three codes and two durations make 54 runs, each with its own folder and
            // store.
            for (int times : {1, FaultyDisk::kAlways}) {
                SCOPED_TRACE(testing::Message() << CallName(call) << ", " << std::strerror(code)
                                                << (times == 1 ? ", once" : ", always"));
                TempFolder folder;
                auto disk = std::make_shared<FaultyDisk>();
                PrefStore store(folder.Path(), FaultyDisk::Ops(disk));
                // Two clean saves come first, so both prefs.dat and prefs.bak exist and the
                // failing third save has an older backup to replace.
                SetCounter(store, 1);
                ASSERT_TRUE(store.FlushNow());
                SetCounter(store, 2);
                ASSERT_TRUE(store.FlushNow());

                SetCounter(store, 3);
                disk->Fail(call, code, times);
                const size_t mark = Log::Get().Count();
                // A lasting fault is tried three times. The failure count must reach 3 while the
                // log still gains one error, because the reason stays the same.
                const int attempts = times == 1 ? 1 : 3;
                for (int i = 0; i < attempts; ++i)
                    EXPECT_FALSE(store.FlushNow());
                EXPECT_EQ(store.ConsecutiveFailures(), attempts);
                EXPECT_FALSE(store.AllSaved());
                auto errors = LinesSince(mark, LogLevel::Error);
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_THAT(errors[0], testing::HasSubstr(std::strerror(code)));
                EXPECT_FALSE(fs::exists(folder / "prefs.tmp"));

                // Once prefs.tmp has become prefs.dat, only the folder sync is missing.
                const bool installed = call == Call::OpenFolder || call == Call::SyncFolder ||
                                       call == Call::CloseFolder;
                Saved onDisk = LoadFresh(folder.Path());
                // Up to the second rename, state 2 must still load, even when the failure falls
                // between the two renames and prefs.dat has already become the backup.
                EXPECT_EQ(onDisk.counter, installed ? 3 : 2);
                EXPECT_EQ(onDisk.text, TextFor(onDisk.counter));

                disk->Heal();
                const int opensBefore = disk->Calls(Call::OpenTemp);
                const size_t healedMark = Log::Get().Count();
                EXPECT_TRUE(store.FlushNow());
                // One more open of the temporary file proves that a whole file is written again,
                // also in the folder cases where prefs.dat already holds state 3.
                EXPECT_EQ(disk->Calls(Call::OpenTemp), opensBefore + 1);
                EXPECT_EQ(store.ConsecutiveFailures(), 0);
                EXPECT_TRUE(store.AllSaved());
                EXPECT_TRUE(LinesSince(healedMark, LogLevel::Error).empty());
                EXPECT_THAT(LinesSince(healedMark, LogLevel::Info),
                            testing::ElementsAre(testing::HasSubstr("saved again")));

                // Decodes prefs.dat directly. A fresh PrefStore could fall back to the backup and
                // hide a bad newest file.
                PrefFile dat;
                std::string error;
                ASSERT_TRUE(DecodePrefFile(ReadBytes(folder / "prefs.dat"), dat, error)) << error;
                EXPECT_EQ(dat.generation, store.Generation());
                EXPECT_EQ(dat.entries.at("counter"), PrefValue(int32_t{3}));
                EXPECT_EQ(dat.entries.at("text"), PrefValue(TextFor(3)));
            }
        }
    }
}

TEST(PrefFaults, EachKindOfFailureIsLoggedOnceUntilASaveSucceeds) {
    struct Step {
        int code;  // 0: the disk works
        size_t newErrors;
        size_t newInfos;
        int failures;
    };
    // A failure is logged when its code differs from the one just before. ENOSPC three times gives
    // one line, EIO then gives one, and ENOSPC after it gives one again. A success that ends a run
    // of failures gives one info line, while the last step, a success after a success, gives none.
    const std::vector<Step> steps = {
        {ENOSPC, 1, 0, 1}, {ENOSPC, 0, 0, 2}, {ENOSPC, 0, 0, 3}, {EIO, 1, 0, 4}, {ENOSPC, 1, 0, 5},
        {0, 0, 1, 0},      {ENOSPC, 1, 0, 1}, {0, 0, 1, 0},      {0, 0, 0, 0},
    };
    TempFolder folder;
    auto disk = std::make_shared<FaultyDisk>();
    PrefStore store(folder.Path(), FaultyDisk::Ops(disk));
    int32_t lastSaved = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        const auto counter = static_cast<int32_t>(i + 1);
        SetCounter(store, counter);
        // Drops the fault of the previous step, so each step's own code alone decides the outcome.
        disk->Heal();
        if (step.code != 0) disk->Fail(Call::Write, step.code, FaultyDisk::kAlways);
        const size_t mark = Log::Get().Count();
        EXPECT_EQ(store.FlushNow(), step.code == 0);
        EXPECT_EQ(LinesSince(mark, LogLevel::Error).size(), step.newErrors);
        EXPECT_EQ(LinesSince(mark, LogLevel::Info).size(), step.newInfos);
        EXPECT_EQ(store.ConsecutiveFailures(), step.failures);
        if (step.code == 0) lastSaved = counter;
        // A failed step must leave the last good state: step 6 fails after step 5 saved counter 6,
        // so 6 is still what loads.
        EXPECT_EQ(LoadFresh(folder.Path()).counter, lastSaved);
    }
}

TEST(PrefFaults, ShortAndInterruptedWritesAreRetriedButAFullDiskFails) {
    struct Case {
        const char* name;
        size_t chunk;
        int interruptions;
        size_t spaceLeft;
        bool saves;
    };
    constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();
    // The 30 and 23 bytes of space have to stay below the size of the encoded file, or those saves
    // would succeed. The interrupted cases expect success because EINTR is to be retried, not
    // reported.
    const std::vector<Case> cases = {
        {"short writes", 7, 0, kNoLimit, true},
        {"one byte at a time, interrupted", 1, 5, kNoLimit, true},
        {"interrupted writes", kNoLimit, 3, kNoLimit, true},
        {"disk fills mid-file", kNoLimit, 0, 30, false},
        {"disk fills after short writes", 5, 1, 23, false},
        {"disk already full", kNoLimit, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        auto disk = std::make_shared<FaultyDisk>();
        PrefStore store(folder.Path(), FaultyDisk::Ops(disk));
        SetCounter(store, 1);
        ASSERT_TRUE(store.FlushNow());
        SetCounter(store, 2);
        // Set after the first clean save, so there is an old state to keep and the limits hit only
        // the second one.
        disk->LimitWrites(c.chunk, c.interruptions, c.spaceLeft);
        const size_t mark = Log::Get().Count();
        EXPECT_EQ(store.FlushNow(), c.saves);
        EXPECT_FALSE(fs::exists(folder / "prefs.tmp"));
        const Saved onDisk = LoadFresh(folder.Path());
        EXPECT_EQ(onDisk.counter, c.saves ? 2 : 1);
        EXPECT_EQ(onDisk.text, TextFor(onDisk.counter));
        if (!c.saves) {
            EXPECT_THAT(LinesSince(mark, LogLevel::Error),
                        testing::ElementsAre(testing::HasSubstr(std::strerror(ENOSPC))));
        }
    }
}

TEST(PrefFaults, EndFrameRetriesAnUnsavedStateAtTheRetryInterval) {
    TempFolder folder;
    auto disk = std::make_shared<FaultyDisk>();
    PrefStore store(folder.Path(), FaultyDisk::Ops(disk));
    disk->Fail(Call::SyncTemp, EIO, FaultyDisk::kAlways);

    // An hour cannot pass during the 50 frames below, so any further open of the temporary file
    // would be a retry that came too early.
    store.SetRetryInterval(std::chrono::hours(1));
    SetCounter(store, 1);
    store.EndFrame();
    // The save need not be finished when EndFrame returns, so the test waits for its result before
    // taking the count of opens.
    ASSERT_TRUE(WaitFor([&] { return store.ConsecutiveFailures() == 1; }));
    const int opens = disk->Calls(Call::OpenTemp);
    for (int frame = 0; frame < 50; ++frame) {
        store.EndFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(disk->Calls(Call::OpenTemp), opens);
    // A new change is handed over at once, interval or not.
    SetCounter(store, 2);
    store.EndFrame();
    ASSERT_TRUE(WaitFor([&] { return store.ConsecutiveFailures() == 2; }));

    // With no interval, frames alone bring the failures from 2 to at least 5, without any new
    // change.
    store.SetRetryInterval(std::chrono::milliseconds(0));
    ASSERT_TRUE(WaitFor([&] {
        store.EndFrame();
        return store.ConsecutiveFailures() >= 5;
    }));
    disk->Heal();
    // No value is set after healing, so it is the retry that must carry the unsaved state to disk.
    ASSERT_TRUE(WaitFor([&] {
        store.EndFrame();
        return store.AllSaved();
    }));
    EXPECT_EQ(store.ConsecutiveFailures(), 0);
    EXPECT_EQ(LoadFresh(folder.Path()).counter, 2);
}

TEST(PrefFaults, UnusableFolderRunsInMemoryAndKeepsWhatItCouldNotRead) {
    struct Case {
        const char* name;
        int code;
        bool canRead;
    };
    const std::vector<Case> cases = {
        {"read-only file system", EROFS, true},
        {"permission denied", EACCES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string oldBytes = EncodePrefFile(4, {{"old", int32_t{1}}});
        WriteBytes(folder / "prefs.dat", oldBytes);
        auto disk = std::make_shared<FaultyDisk>();
        // These fail in both cases, so nothing can be written or moved; the second case also fails
        // every read.
        for (Call call : {Call::MakeDirs, Call::SetAside, Call::OpenTemp})
            disk->Fail(call, c.code, FaultyDisk::kAlways);
        if (!c.canRead) disk->Fail(Call::ReadFile, c.code, FaultyDisk::kAlways);

        const size_t mark = Log::Get().Count();
        PrefStore store(folder.Path(), FaultyDisk::Ops(disk));
        // A file that could not be read counts as absent here, so the caller's default comes back
        // while the store goes on working in memory.
        EXPECT_EQ(store.GetInt("old", 0), c.canRead ? 1 : 0);
        store.SetInt("new", 2);
        EXPECT_EQ(store.FindInt("new"), 2);
        EXPECT_FALSE(store.FlushNow());
        EXPECT_FALSE(store.FlushNow());
        EXPECT_EQ(store.ConsecutiveFailures(), 2);
        for (const std::string& line : LinesSince(mark, LogLevel::Error))
            EXPECT_THAT(line, testing::HasSubstr(std::strerror(c.code)));
        // Two failed flushes must leave the old file byte for byte as it was.
        EXPECT_EQ(ReadBytes(folder / "prefs.dat"), oldBytes);

        disk->Heal();
        EXPECT_TRUE(store.FlushNow());
        EXPECT_EQ(LoadFresh(folder.Path()).counter, 0);
        PrefStore reloaded(folder.Path());
        EXPECT_EQ(reloaded.FindInt("new"), 2);
        // An entry that was read is carried into the new file; one that could not be read is not
        // there.
        EXPECT_EQ(reloaded.FindInt("old"), c.canRead ? std::optional<int32_t>(1) : std::nullopt);
        // When the old file could not be read, its bytes must survive under another name before
        // the new prefs.dat takes its place. When it was read, its entries live on in the new file
        // and no copy is kept.
        const auto keptAside = FilesStartingWith(folder.Path(), "prefs.dat.unreadable-");
        if (c.canRead) {
            EXPECT_TRUE(keptAside.empty());
        } else {
            ASSERT_EQ(keptAside.size(), 1u);
            EXPECT_EQ(ReadBytes(keptAside[0]), oldBytes);
        }
    }
}

TEST(PrefFaults, DamagedFileThatCannotBeMovedAsideIsNotOverwritten) {
    TempFolder folder;
    const std::string garbage = "definitely not preferences";
    WriteBytes(folder / "prefs.dat", garbage);
    auto disk = std::make_shared<FaultyDisk>();
    disk->Fail(Call::SetAside, EROFS, FaultyDisk::kAlways);
    PrefStore store(folder.Path(), FaultyDisk::Ops(disk));
    SetCounter(store, 1);
    EXPECT_FALSE(store.FlushNow());
    // The save gives up before it even opens the temporary file, because installing a new
    // prefs.dat would lose the damaged bytes.
    EXPECT_EQ(disk->Calls(Call::OpenTemp), 0);
    EXPECT_EQ(ReadBytes(folder / "prefs.dat"), garbage);

    disk->Heal();
    // Moving the file aside is tried again by this flush, so the store recovers without being
    // reopened.
    EXPECT_TRUE(store.FlushNow());
    const auto damaged = FilesStartingWith(folder.Path(), "prefs.dat.damaged-");
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadBytes(damaged[0]), garbage);
    EXPECT_EQ(LoadFresh(folder.Path()).counter, 1);
}

// atoi gives 0 for text that is not a number, so unset, unreadable, zero and negative values all
// mean 50; MOTHLIGHT_KILLS=200 means 200.
int KillsWanted() {
    const char* text = std::getenv("MOTHLIGHT_KILLS");
    const int kills = text != nullptr ? std::atoi(text) : 0;
    return kills > 0 ? kills : 50;
}

// Runs in the forked child and leaves only by SIGKILL or _exit, which skips the exit handlers
// inherited from the test process. Counting goes on from the state on disk, so numbers keep rising
// from one child to the next.
[[noreturn]] void SaveUntilKilled(const fs::path& folder, int ackFd) {
    PrefStore store(folder);
    int32_t counter = store.GetInt("counter", 0);
    for (;;) {
        SetCounter(store, ++counter);
        if (!store.FlushNow()) ::_exit(3);
        // Sent only after FlushNow has succeeded, so an acknowledged counter must be on disk. A
        // kill between the two leaves the disk one ahead of the acknowledgement.
        if (::write(ackFd, &counter, sizeof counter) != sizeof counter) ::_exit(4);
    }
}

TEST(PrefFaults, DiskFullAtEveryByteOfASaveKeepsTheOldStateAndTheNextSaveSucceeds) {
    TempFolder folder;
    auto disk = std::make_shared<FaultyDisk>();
    PrefStore store(folder.Path(), FaultyDisk::Ops(disk));
    SetCounter(store, 1);
    for (int i = 0; i < 40; ++i)
        store.SetInt("key" + std::to_string(i), i);
    ASSERT_TRUE(store.FlushNow());
    const auto firstSize = static_cast<size_t>(fs::file_size(folder / "prefs.dat"));
    int32_t saved = 1;
    // The file grows as the text does: 8 bytes for counter 1, at most 55 for a counter of four
    // digits. That is 47 more, so the 64 extra bytes take the loop past the point where a save
    // fits.
    for (size_t space = 0; space <= firstSize + 64; ++space) {
        SetCounter(store, saved + 1);
        disk->LimitWrites(std::numeric_limits<size_t>::max(), 0, space);
        const bool ok = store.FlushNow();
        const Saved onDisk = LoadFresh(folder.Path());
        ASSERT_EQ(onDisk.counter, ok ? saved + 1 : saved) << "space " << space;
        ASSERT_EQ(onDisk.text, TextFor(onDisk.counter));
        ASSERT_FALSE(fs::exists(folder / "prefs.tmp"));
        disk->Heal();
        ASSERT_TRUE(store.FlushNow());
        // The same state again, so the file's size tells whether the space sufficed.
        const auto size = static_cast<size_t>(fs::file_size(folder / "prefs.dat"));
        // The result must turn exactly at the file's size: one byte less has to fail, and just
        // enough has to succeed.
        ASSERT_EQ(ok, space >= size) << "space " << space << " of " << size;
        // Right in both cases: if the limited save failed, the flush after Heal has stored the new
        // counter.
        saved += 1;
    }
}

TEST(PrefKill, KilledSaverLeavesTheLastOrTheOneBeforeLastState) {
    TempFolder folder;
    const int kills = KillsWanted();
    // A fixed seed repeats the same delays, though where in a save the kill lands still depends on
    // scheduling.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> aliveMicros(0, 20000);
    // What the disk held after the previous kill, and so the least the next child may leave
    // behind.
    int32_t committed = 0;
    int lost = 0;
    int64_t acknowledged = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveUntilKilled(folder.Path(), fds[1]);
        }
        ::close(fds[1]);
        // The parent has closed its copy of the write end by now. Otherwise the read loop below
        // would wait forever instead of seeing the end of the pipe once the child is dead.
        std::this_thread::sleep_for(std::chrono::microseconds(aliveMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An exit status of 3 means a flush failed, 4 that an acknowledgement could not be
        // written; either ends the test.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver stopped by itself with status " << status;

        int32_t acked = committed;
        int32_t value = 0;
        // Data already in the pipe outlives the child, so the last value read is the newest
        // acknowledged save. If there is none, acked stays at the state before this round.
        while (::read(fds[0], &value, sizeof value) == sizeof value) {
            acked = value;
            ++acknowledged;
        }
        ::close(fds[0]);

        const size_t mark = Log::Get().Count();
        const Saved loaded = LoadFresh(folder.Path());
        // A saver killed before its first save leaves nothing at all, which is intact too.
        const bool textMatches =
            loaded.counter == 0 ? loaded.text.empty() : loaded.text == TextFor(loaded.counter);
        // With 7 acknowledged, 7 or 8 may load: 8 when the kill came after the save was in place
        // but before its acknowledgement. Loading must also log no problem, so a silent fall back
        // to the backup is not the only thing ruled out.
        const bool intact = (loaded.counter == acked || loaded.counter == acked + 1) &&
                            textMatches && Log::Get().ProblemsSince(mark) == 0;
        if (!intact) {
            ++lost;
            std::string lines;
            for (auto& l : Log::Get().LinesFrom(mark))
                lines += "\n  " + l.text;
            ADD_FAILURE() << "kill " << kill << ": acknowledged " << acked << ", loaded "
                          << loaded.counter << lines;
        }
        // Takes the loaded counter, not the acknowledged one, because the next child starts from
        // what is on disk.
        committed = loaded.counter;
    }
    std::cout << "kills: " << kills << ", states lost: " << lost
              << " (saves acknowledged: " << acknowledged << ")" << std::endl;
    EXPECT_EQ(lost, 0);
    // Without this the test would also pass if every child died before its first save.
    EXPECT_GT(acknowledged, 0);
}

}  // namespace
}  // namespace eng
