// What a hostile or unlucky data folder holds: a pipe or a device where prefs.dat should be, a
// save of a newer format, a generation at the top of its range. The store never blocks, never
// overwrites what it cannot read, and never lets an older state win.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// Every entry of the folder with its kind and, for regular files, its bytes.
std::map<std::string, std::string> Listing(const fs::path& folder) {
    // Keyed by name, so two listings compare equal whatever order the directory iterator yields.
    // The tests use this to show that a folder did not change.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // The link check comes first because is_regular_file follows links, and a link to a file
        // would otherwise be listed as the file. Anything that is neither is not opened, since
        // reading a pipe with no writer would block the test itself.
        if (e.is_symlink())
            out[name] = "link to " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            out[name] = ReadBytes(e.path());
        else
            out[name] = "(special)";
    }
    return out;
}

// A well-formed file of format `version`, as a later build of the game would write it.
std::string FileOfVersion(uint32_t version, uint64_t generation, const PrefMap& entries) {
    // Starts from a file of the present format and patches only the version, which sits in bytes 4
    // to 7 after the magic, lowest byte first. Version 2 would be stored as 02 00 00 00.
    std::string bytes = EncodePrefFile(generation, entries);
    for (size_t i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>(version >> (8 * i));
    // The last four bytes hold the CRC of everything before them. It is computed again after the
    // patch, because with the old one the file would count as damaged and not as a newer format.
    const size_t body = bytes.size() - 4;
    const uint32_t crc = Crc32(std::string_view(bytes).substr(0, body));
    for (size_t i = 0; i < 4; ++i)
        bytes[body + i] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

// Builds a store on another thread; a store that blocks is let go by opening the pipe's other
// end, so the test fails instead of hanging.
std::unique_ptr<PrefStore> OpenWithin(const fs::path& folder, const fs::path& pipe, bool& blocked) {
    // launch::async forces a real thread. A deferred task would run only inside get() and wait_for
    // would not return ready. The folder is captured by value, so the task does not depend on the
    // caller's path.
    auto opened =
        std::async(std::launch::async, [folder] { return std::make_unique<PrefStore>(folder); });
    blocked = opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    if (blocked) {
        // Opening the write end releases a reader stuck in open, and closing it again gives that
        // reader end of file. With O_NONBLOCK this open fails at once when nobody is reading, so
        // it cannot hang in turn.
        int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    // Waits for the constructor to finish, which is why a stuck reader has to be released first.
    return opened.get();
}

// Puts an odd file at one of the two names, opens the store under a time limit, and then checks
// the warning, the state loaded, a normal save and what became of the odd file.
TEST(PrefHostile, APipeOrDeviceAtEitherNameIsSetAsideWithoutBlocking) {
    struct Case {
        const char* what;
        const char* name;        // prefs.dat or prefs.bak
        bool throughSymlink;     // the name is a symlink to the pipe
        bool device;             // a symlink to /dev/zero instead of a pipe
        const char* loadedFrom;  // the valid file that remains, or nullptr
    };
    const Case cases[] = {
        {"a pipe at prefs.dat", "prefs.dat", false, false, nullptr},
        {"a symlink to a pipe at prefs.dat", "prefs.dat", true, false, nullptr},
        {"a pipe at prefs.dat with a good backup", "prefs.dat", false, false, "bak"},
        {"a pipe at prefs.bak", "prefs.bak", false, false, "dat"},
        {"a symlink to /dev/zero at prefs.dat", "prefs.dat", true, true, "bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        TempFolder elsewhere;
        // For the symlink cases the pipe lives in a second folder, so the test can tell moving the
        // link from touching its target. Otherwise it is made under a spare name and renamed into
        // place below.
        const fs::path pipe = (c.throughSymlink ? elsewhere.Path() : folder.Path()) / "fifo";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const fs::path at = folder.Path() / c.name;
        if (c.device)
            fs::create_symlink("/dev/zero", at);
        else if (c.throughSymlink)
            fs::create_symlink(pipe, at);
        else
            fs::rename(pipe, at);
        // Where the pipe can be found now: it kept its path if only a link to it was planted, and
        // has the preference file's name if it was renamed. OpenWithin needs this path to release
        // a blocked store.
        const fs::path pipeNow = c.throughSymlink ? pipe : at;
        if (c.loadedFrom != nullptr) {
            // The valid file goes to the name the odd file does not occupy, and its "from" entry
            // tells later which file was loaded.
            const std::string other =
                std::string(c.loadedFrom) == "bak" ? "prefs.bak" : "prefs.dat";
            WriteBytes(folder.Path() / other,
                       EncodePrefFile(4, {{"from", std::string(c.loadedFrom)}}));
        }
        // Log lines before this point belong to earlier cases, so only lines from the mark on are
        // searched.
        const size_t mark = Log::Get().Count();
        bool blocked = false;
        auto store = OpenWithin(folder.Path(), pipeNow, blocked);
        EXPECT_FALSE(blocked) << "opening the store waited on " << c.name;
        bool named = false;
        for (auto& line : Log::Get().LinesFrom(mark))
            if (line.level != LogLevel::Info &&
                line.text.find(std::string(c.name) + " is damaged (not a regular file)") !=
                    std::string::npos)
                named = true;
        EXPECT_TRUE(named) << "no warning names " << c.name << " as not a regular file";
        if (c.loadedFrom)
            EXPECT_EQ(store->FindString("from"), c.loadedFrom);
        else
            EXPECT_TRUE(store->Keys().empty());

        // The odd file is moved aside (its target untouched) and saving works as usual.
        store->SetInt("saved", 1);
        EXPECT_TRUE(store->FlushNow());
        // Ends the store before the folder is inspected, so nothing of its own can still be
        // writing there.
        store.reset();
        struct stat info {};
        // lstat looks at the name itself. With stat, a symlink left in place and pointing at a
        // regular file would pass as one.
        EXPECT_EQ(::lstat(at.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << c.name << " is not a regular file after a save";
        bool kept = false;
        // rfind with position 0 can match only at the start, so this is a test for the prefix
        // "<name>.damaged-".
        for (auto& [name, bytes] : Listing(folder.Path()))
            if (name.rfind(std::string(c.name) + ".damaged-", 0) == 0) kept = true;
        EXPECT_TRUE(kept) << "the odd " << c.name << " was not kept under a name of its own";
        // The pipe behind the link must still exist and still be a pipe, which shows that only the
        // link was moved.
        if (c.throughSymlink && !c.device) {
            EXPECT_EQ(::lstat(pipe.c_str(), &info), 0);
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
        }
        EXPECT_EQ(PrefStore(folder.Path()).GetInt("saved", 0), 1);
    }
}

// One file of a newer format at either name is enough to turn saving off, even when the other file
// is readable. Changes still work in memory, but each flush reports failure and the folder stays
// byte for byte the same.
TEST(PrefHostile, ANewerFormatIsNeverOverwrittenAndNothingIsSaved) {
    struct Case {
        const char* what;
        bool newerDat, newerBak;
        bool olderBak;  // prefs.bak holds a state of this format
    };
    const Case cases[] = {
        {"a newer prefs.dat", true, false, false},
        {"a newer prefs.dat and an older backup", true, false, true},
        {"a newer prefs.bak", false, true, false},
        {"both newer", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.newerDat)
            WriteBytes(folder / "prefs.dat",
                       FileOfVersion(kPrefFormatVersion + 1, 9, {{"level", int32_t{12}}}));
        if (c.newerBak)
            WriteBytes(folder / "prefs.bak",
                       FileOfVersion(kPrefFormatVersion + 1, 8, {{"level", int32_t{11}}}));
        if (c.olderBak)
            WriteBytes(folder / "prefs.bak", EncodePrefFile(3, {{"level", int32_t{2}}}));
        // With only prefs.bak newer, prefs.dat is a valid file of this format. Saving must stay
        // off all the same, because a save replaces prefs.bak with the former prefs.dat.
        if (!c.newerDat)
            WriteBytes(folder / "prefs.dat", EncodePrefFile(5, {{"level", int32_t{3}}}));
        const auto before = Listing(folder.Path());

        const size_t mark = Log::Get().Count();
        {
            // The store lives in its own block so that its destructor, which normally saves what
            // is unsaved, has also run before the folder is compared.
            PrefStore store(folder.Path());
            store.SetInt("level", 1);
            store.SetString("Items", "Key,,,,,");
            store.EndFrame();
            EXPECT_FALSE(store.FlushNow());
            // DeleteAll gets its own flush, since an emptied store must not replace the newer
            // files either.
            store.DeleteAll();
            EXPECT_FALSE(store.FlushNow());
            EXPECT_FALSE(store.AllSaved());
            EXPECT_TRUE(store.SavingDisabled());
        }
        // Compares names and contents together, so a leftover temp file or a file set aside would
        // fail here just as an overwritten one would.
        EXPECT_EQ(Listing(folder.Path()), before) << "the folder changed";
        bool said = false;
        for (auto& line : Log::Get().LinesFrom(mark))
            if (line.level == LogLevel::Error &&
                line.text.find("newer version of the game") != std::string::npos)
                said = true;
        EXPECT_TRUE(said) << "no error line says the file is of a newer version";
    }
}

// Only a whole file speaks for its version: damage that happens to start like a newer file is
// damage, set aside as usual.
TEST(PrefHostile, ADamagedFileIsNotTakenForANewerFormat) {
    TempFolder folder;
    std::string bytes = FileOfVersion(kPrefFormatVersion + 1, 9, {{"level", int32_t{12}}});
    // The last byte belongs to the checksum, so one flipped bit leaves the version field reading
    // as newer while the file as a whole no longer checks out.
    bytes[bytes.size() - 1] ^= 0x01;
    WriteBytes(folder / "prefs.dat", bytes);
    // These 15 bytes are shorter than the 20-byte header, so nothing after the first four
    // characters can count as a version.
    WriteBytes(folder / "prefs.bak", "MLPF not a save");
    {
        PrefStore store(folder.Path());
        EXPECT_FALSE(store.SavingDisabled());
        store.SetInt("level", 1);
        EXPECT_TRUE(store.FlushNow());
    }
    size_t damaged = 0;
    for (auto& [name, kept] : Listing(folder.Path()))
        damaged += name.find(".damaged-") != std::string::npos;
    // Both files were set aside, which leaves both names free for the save made above.
    EXPECT_EQ(damaged, 2u);
    EXPECT_EQ(PrefStore(folder.Path()).GetInt("level", 0), 1);
}

// Generations are 64-bit and the newer one wins at load. Adding one to the highest value would
// give 0, and the state just saved would then lose to the older file.
TEST(PrefHostile, TheLastGenerationDoesNotWrapSoTheNewestStateStillWins) {
    constexpr uint64_t kTop = std::numeric_limits<uint64_t>::max();
    // Starting one below the top leaves room for a single increment, so the later steps run at the
    // limit. Starting at the top has no room from the first save on.
    for (uint64_t start : {kTop - 1, kTop}) {
        SCOPED_TRACE(start);
        TempFolder folder;
        WriteBytes(folder / "prefs.dat", EncodePrefFile(start, {{"step", int32_t{0}}}));
        // Each step opens a new store, so it reads what the step before left on disk. Finding step
        // - 1 proves that the latest save was chosen and not the backup.
        for (int32_t step = 1; step <= 3; ++step) {
            PrefStore store(folder.Path());
            EXPECT_EQ(store.GetInt("step", -1), step - 1);
            store.SetInt("step", step);
            ASSERT_TRUE(store.FlushNow());
            // A generation that had wrapped would be near 0 and fail this.
            EXPECT_GE(store.Generation(), start);
        }
        EXPECT_EQ(PrefStore(folder.Path()).GetInt("step", -1), 3);
    }
}

// Warning and error lines since `mark` that contain `text`.
size_t ProblemLines(size_t mark, const std::string& text) {
    // Counts lines and not occurrences, so a line that holds the text twice still counts once.
    size_t n = 0;
    for (auto& line : Log::Get().LinesFrom(mark))
        if (line.level != LogLevel::Info && line.text.find(text) != std::string::npos) ++n;
    return n;
}

// The one entry of the folder whose name starts with `prefix`, or "" when there is none.
std::string OnlyNameStartingWith(const fs::path& folder, const std::string& prefix) {
    std::string found;
    for (auto& [name, kept] : Listing(folder))
        if (name.rfind(prefix, 0) == 0) {
            // This answer is neither empty nor a real entry, so a caller that expects no name, or
            // reads the file by it, fails when there are two.
            if (!found.empty()) return "(more than one)";
            found = name;
        }
    return found;
}

// A save leaves prefs.dat newer than prefs.bak, so a lower generation in prefs.dat means an older
// copy was put there. Such a copy is kept under a name of its own and reported. The usual order,
// however wide the gap, causes neither.
TEST(PrefHostile, ARestoredOlderCopyIsSetAsideBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        uint64_t dat, bak;
        bool setAside;
    };
    const Case cases[] = {
        {"an older prefs.dat copied back over a newer backup", 19, 38, true},
        {"a newer backup copied in beside prefs.dat", 2, 3, true},
        {"prefs.dat newer than its backup, as a save leaves them", 38, 37, false},
        {"a backup several failed saves older", 38, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string datBytes = EncodePrefFile(c.dat, {{"from", std::string("dat")}});
        WriteBytes(folder / "prefs.dat", datBytes);
        WriteBytes(folder / "prefs.bak", EncodePrefFile(c.bak, {{"from", std::string("bak")}}));
        const size_t mark = Log::Get().Count();
        {
            PrefStore store(folder.Path());
            // The choice stays the newest valid state.
            EXPECT_EQ(store.GetString("from", ""), c.dat > c.bak ? "dat" : "bak");
            // Saves twice because each save passes prefs.dat on to prefs.bak. A restored copy left
            // in place would replace the newer backup at the first save and be gone after the
            // second.
            store.SetInt("played", 1);
            ASSERT_TRUE(store.FlushNow());
            store.SetInt("played", 2);
            ASSERT_TRUE(store.FlushNow());
        }
        const std::string kept = OnlyNameStartingWith(folder.Path(), "prefs.dat.older-");
        if (!c.setAside) {
            EXPECT_EQ(kept, "");
            // With generations 38 and 30 the gap is large but the order is normal, so not a single
            // problem line is allowed.
            EXPECT_EQ(ProblemLines(mark, "Preferences"), 0u);
            continue;
        }
        ASSERT_NE(kept, "") << "the restored copy was not kept";
        // The copy must survive unchanged, so that a player who restored it on purpose still has
        // it.
        EXPECT_EQ(ReadBytes(folder.Path() / kept), datBytes);
        // For the first case this reads "generation 19, while prefs.bak holds generation 38". It
        // has to appear once in all, not again at each of the two saves.
        const std::string both = "generation " + std::to_string(c.dat) +
                                 ", while prefs.bak holds generation " + std::to_string(c.bak);
        EXPECT_EQ(ProblemLines(mark, both), 1u);
        EXPECT_EQ(ProblemLines(mark, kept), 1u);
        EXPECT_EQ(PrefStore(folder.Path()).GetInt("played", 0), 2);
    }
}

// Each name used in a save is replaced by a link to a file elsewhere while the store is open. The
// save must still succeed, and neither the target's bytes nor prefs.dat may end up going through
// the link.
TEST(PrefHostile, ALinkPlantedAtAnyNameDuringPlayIsNeverWrittenThrough) {
    for (const char* name : {"prefs.tmp", "prefs.dat", "prefs.bak"}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        TempFolder elsewhere;
        const fs::path target = elsewhere / "precious.txt";
        WriteBytes(target, "someone else's file");
        PrefStore store(folder.Path());
        // Two saves come first so that both prefs.dat and prefs.bak exist before the links are
        // planted.
        store.SetInt("round", 0);
        ASSERT_TRUE(store.FlushNow());
        store.SetInt("round", 1);
        ASSERT_TRUE(store.FlushNow());
        const size_t mark = Log::Get().Count();
        for (int32_t round = 2; round <= 4; ++round) {
            // Planted again before every save, as a hostile process would.
            std::error_code gone;
            fs::remove(folder.Path() / name, gone);
            fs::create_symlink(target, folder.Path() / name);
            store.SetInt("round", round);
            EXPECT_TRUE(store.FlushNow());
            EXPECT_EQ(ReadBytes(target), "someone else's file");
            EXPECT_FALSE(fs::is_symlink(folder.Path() / "prefs.dat"));
        }
        EXPECT_FALSE(fs::is_symlink(folder.Path() / "prefs.bak"));
        // A link at prefs.tmp is removed and logged once; one at either copy is moved aside
        // (the link itself) and logged each time one is found.
        const bool temp = std::string(name) == "prefs.tmp";
        // Three rounds plant three links. At either copy that gives three log lines and three
        // links kept aside, while at prefs.tmp it gives one line and no link left.
        EXPECT_EQ(ProblemLines(mark, temp ? "put at prefs.tmp" : std::string(name) + " is a link"),
                  temp ? 1u : 3u);
        size_t links = 0;
        for (auto& [entry, what] : Listing(folder.Path()))
            links += what.rfind("link to ", 0) == 0;
        EXPECT_EQ(links, temp ? 0u : 3u);
        EXPECT_EQ(PrefStore(folder.Path()).GetInt("round", -1), 4);
    }
}

// An open store stays tied to the folder it started with. Once that folder is gone or another
// stands at its path, saving stops for good and is reported once, and whatever is at the path now
// is left alone.
TEST(PrefHostile, AFolderRemovedOrReplacedDuringPlayIsNeverWrittenInto) {
    enum class Then { Removed, RemovedAndMadeAgain, RenamedAwayAndReplaced };
    for (Then then : {Then::Removed, Then::RemovedAndMadeAgain, Then::RenamedAwayAndReplaced}) {
        SCOPED_TRACE(static_cast<int>(then));
        TempFolder parent;
        const fs::path data = parent / "data";
        PrefStore store(data);
        store.SetInt("mine", 1);
        ASSERT_TRUE(store.FlushNow());
        // Renaming keeps the original folder alive under another name, so here the path leads to a
        // different folder although the old one still exists.
        if (then == Then::RenamedAwayAndReplaced)
            fs::rename(data, parent / "moved");
        else
            fs::remove_all(data);
        if (then != Then::Removed) {
            // Another game's folder now stands at the path.
            fs::create_directories(data);
            WriteBytes(data / "prefs.dat", EncodePrefFile(7, {{"theirs", int32_t{1}}}));
        }
        // Iterating a folder that does not exist throws, so the removed case gets an empty listing
        // instead.
        const auto before =
            then == Then::Removed ? std::map<std::string, std::string>{} : Listing(data);
        const size_t mark = Log::Get().Count();
        // Both routes to a save, EndFrame and FlushNow, are tried three times, yet the message
        // below may be logged only once.
        for (int32_t i = 2; i <= 4; ++i) {
            store.SetInt("mine", i);
            store.EndFrame();
            EXPECT_FALSE(store.FlushNow());
        }
        EXPECT_TRUE(store.SavingDisabled());
        EXPECT_EQ(ProblemLines(mark, "while the game ran; nothing more is saved there"), 1u);
        if (then == Then::Removed) {
            // The store must not make the folder again.
            EXPECT_FALSE(fs::exists(data));
        } else {
            EXPECT_EQ(Listing(data), before);
        }
        if (then == Then::RenamedAwayAndReplaced) {
            // The moved folder holds the value 1 from the last save before the move. The values 2
            // to 4 must not have followed it there.
            EXPECT_EQ(PrefStore(parent / "moved").GetInt("mine", 0), 1);
        }
    }
}

}  // namespace
}  // namespace eng
