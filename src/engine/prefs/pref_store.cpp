#include "engine/prefs/pref_store.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/platform/log.h"

namespace eng {
namespace {

constexpr const char* kDatName = "prefs.dat";
constexpr const char* kBakName = "prefs.bak";
// Written in full first and then renamed to prefs.dat, so prefs.dat is not seen half written.
constexpr const char* kTmpName = "prefs.tmp";
constexpr int kMaxSetAsideNames = 1000;

// glibc's strerror_r gives the text back; the XSI one (musl, the WebAssembly C library) fills
// the buffer and gives a status.
[[maybe_unused]] std::string StrerrorResult(const char* text, const char*) {
    return text;
}
[[maybe_unused]] std::string StrerrorResult(int status, const char* buffer) {
    return status == 0 ? std::string(buffer) : "error " + std::to_string(status);
}

std::string ErrorText(int code) {
    char buffer[256] = {};
    // The return type of strerror_r picks the overload. The glibc form may return a text outside
    // the buffer, so its result must be used and not the buffer.
    return StrerrorResult(::strerror_r(code, buffer, sizeof buffer), buffer);
}

// Load treats each status its own way: Missing is normal, Newer turns saving off, Unreadable and
// Invalid queue the file to be moved aside, and only Valid can supply the entries.
struct LoadedFile {
    enum class Status { Missing, Unreadable, Invalid, Newer, Valid };
    Status status = Status::Missing;
    PrefFile file;
    std::string reason;
};

}  // namespace

PrefStore::PrefStore(std::filesystem::path folder, FileOps ops)
    : folder_(std::move(folder)), ops_(std::move(ops)) {
    Load();
    try {
        writer_ = std::thread([this] { WriterLoop(); });
    } catch (const std::system_error&) {
        // No threads to be had (the browser build): each hand-over saves at once instead.
    }
}

PrefStore::~PrefStore() {
    FlushNow();
    if (!writer_.joinable()) {
        if (folderFd_ >= 0) ops_.close(folderFd_);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    workReady_.notify_all();
    writer_.join();
    if (folderFd_ >= 0) ops_.close(folderFd_);
}

std::string PrefStore::PathOf(const char* name) const {
    return (folder_ / name).string();
}

void PrefStore::Load() {
    if (ops_.makeDirs(folder_.string()) != 0) {
        const int code = errno;
        LogError("Preferences: could not create the folder " + folder_.string() + " (" +
                 ErrorText(code) + "); keeping preferences in memory and retrying saves");
    }
    // Held open for the store's life, so the folder's inode cannot be given to another folder
    // made at the path after this one is removed.
    folderFd_ = ops_.open(folder_.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (FileInfo id; folderFd_ >= 0 && ops_.stat(folder_.string(), true, id) == 0) folderId_ = id;
    auto read = [this](const char* name) {
        LoadedFile loaded;
        std::string bytes;
        if (ops_.readFile(PathOf(name), kMaxPrefFileBytes, bytes) != 0) {
            const int code = errno;
            if (code == ENOENT) return loaded;
            if (code == EINVAL) {
                // A pipe, a device or a folder: nothing of a save is in it.
                loaded.status = LoadedFile::Status::Invalid;
                loaded.reason = "not a regular file";
                pendingSetAside_.push_back({name, "damaged", loaded.reason, ""});
                return loaded;
            }
            loaded.status = LoadedFile::Status::Unreadable;
            loaded.reason = ErrorText(code);
            LogError(std::string("Preferences: could not read ") + name + " (" + loaded.reason +
                     "); it is kept and will not be overwritten");
            pendingSetAside_.push_back({name, "unreadable", loaded.reason, ""});
            return loaded;
        }
        if (auto version = PrefFileVersion(bytes); version && *version > kPrefFormatVersion) {
            loaded.status = LoadedFile::Status::Newer;
            LogError(std::string("Preferences: ") + name + " in " + folder_.string() +
                     " was saved by a newer version of the game (format " +
                     std::to_string(*version) + "; this one reads format " +
                     std::to_string(kPrefFormatVersion) +
                     "); it is left as it is and this game plays without saving");
            return loaded;
        }
        if (!DecodePrefFile(bytes, loaded.file, loaded.reason)) {
            loaded.status = LoadedFile::Status::Invalid;
            pendingSetAside_.push_back({name, "damaged", loaded.reason, ""});
            return loaded;
        }
        loaded.status = LoadedFile::Status::Valid;
        return loaded;
    };
    LoadedFile dat = read(kDatName);
    LoadedFile bak = read(kBakName);
    // A newer build's save must survive this build untouched: nothing in the folder is written,
    // moved or removed, and the game runs on what it could read, in memory.
    savingDisabled_ =
        dat.status == LoadedFile::Status::Newer || bak.status == LoadedFile::Status::Newer;
    if (savingDisabled_) pendingSetAside_.clear();

    // A leftover temp file is a save that never completed; it holds nothing worth keeping.
    if (!savingDisabled_) ops_.unlink(PathOf(kTmpName));

    // Moving bad files aside before anything is written keeps their bytes for whoever looks.
    std::vector<SetAsideFile> stillPending;
    for (const SetAsideFile& file : pendingSetAside_) {
        if (!SetAside(file)) {
            const int code = errno;
            LogError("Preferences: could not move " + file.name + " aside (" + ErrorText(code) +
                     "); saving waits until it can be");
            stillPending.push_back(file);
        }
    }
    pendingSetAside_ = std::move(stillPending);

    const bool datValid = dat.status == LoadedFile::Status::Valid;
    const bool bakValid = bak.status == LoadedFile::Status::Valid;
    LoadedFile* chosen = nullptr;
    if (datValid) chosen = &dat;
    if (bakValid && (!datValid || bak.file.generation > dat.file.generation)) chosen = &bak;
    // A save only ever moves prefs.dat to prefs.bak, so a valid prefs.dat older than prefs.bak
    // was put there by hand (a restored copy, most likely). It loses to the newer state, but
    // the first save would write over it: its bytes move to a name of their own first.
    if (datValid && chosen == &bak && !savingDisabled_) {
        const std::string older = std::to_string(dat.file.generation);
        const std::string newer = std::to_string(bak.file.generation);
        SetAsideFile file{kDatName, "older",
                          "generation " + older + ", while prefs.bak holds generation " + newer,
                          "older than prefs.bak"};
        if (!SetAside(file)) {
            const int code = errno;
            LogError("Preferences: could not move prefs.dat (generation " + older + ") aside (" +
                     ErrorText(code) + "); saving waits until it can be");
            pendingSetAside_.push_back(std::move(file));
        }
    }
    if (datValid) highestGeneration_ = dat.file.generation;
    if (bakValid && bak.file.generation > highestGeneration_)
        highestGeneration_ = bak.file.generation;

    if (chosen == nullptr) {
        if (!savingDisabled_ && (dat.status != LoadedFile::Status::Missing ||
                                 bak.status != LoadedFile::Status::Missing))
            LogWarning("Preferences: no valid preferences in " + folder_.string() +
                       "; starting from defaults");
        return;
    }
    entries_ = std::move(chosen->file.entries);
    savedGeneration_ = chosen->file.generation;
    datIsNewest_ = chosen == &dat;
    if (chosen == &bak) {
        LogInfo("Preferences: loaded prefs.bak (generation " +
                std::to_string(chosen->file.generation) + ") as the newest valid state");
    }
}

bool PrefStore::SetAside(const SetAsideFile& file) {
    const std::string from = PathOf(file.name.c_str());
    const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 1; n <= kMaxSetAsideNames; ++n) {
        const std::string name = file.name + "." + file.tag + "-" + stamp + "-" + std::to_string(n);
        if (ops_.renameNoReplace(from, PathOf(name.c_str())) == 0) {
            LogWarning("Preferences: " + file.name + " is " +
                       (file.state.empty() ? file.tag : file.state) + " (" + file.reason +
                       "); its bytes are kept as " + name);
            return true;
        }
        if (errno == ENOENT) return true;
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

bool PrefStore::Has(const std::string& key) const {
    return entries_.contains(key);
}

std::optional<int32_t> PrefStore::FindInt(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    if (const int32_t* value = std::get_if<int32_t>(&it->second)) return *value;
    return std::nullopt;
}

std::optional<std::string> PrefStore::FindString(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    return std::nullopt;
}

int32_t PrefStore::GetInt(const std::string& key, int32_t def) const {
    return FindInt(key).value_or(def);
}

std::string PrefStore::GetString(const std::string& key, std::string def) const {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // A key that holds an int gives the default, not the number as text.
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return def;
}

// Every real change of entries_ must end here, or EndFrame won't notice it. A separate load and
// store is enough because one thread makes the edits; other threads only read the count.
void PrefStore::Touch() {
    editCount_.store(editCount_.load() + 1);
}

void PrefStore::SetInt(const std::string& key, int32_t value) {
    auto [it, inserted] = entries_.try_emplace(key, value);
    if (!inserted) {
        const int32_t* old = std::get_if<int32_t>(&it->second);
        // Setting the value already there is no change, so repeating it each frame causes no save.
        // A key holding text leaves old null and is replaced.
        if (old != nullptr && *old == value) return;
        it->second = value;
    }
    Touch();
}

void PrefStore::SetString(const std::string& key, std::string value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(key, std::move(value));
    } else {
        const std::string* old = std::get_if<std::string>(&it->second);
        // The comparison has to come before the move below, which empties value.
        if (old != nullptr && *old == value) return;
        it->second = std::move(value);
    }
    Touch();
}

void PrefStore::Delete(const std::string& key) {
    if (entries_.erase(key) > 0) Touch();
}

void PrefStore::DeleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    Touch();
}

std::vector<std::string> PrefStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_)
        keys.push_back(entry.first);
    return keys;
}

void PrefStore::EndFrame() {
    if (SavingDisabled()) return;
    const uint64_t edit = editCount_.load();
    const bool changed = edit != handedEdit_;
    const auto now = Clock::now();
    if (!changed) {
        const bool failedAndUnsaved = consecutiveFailures_.load() > 0 && savedEdit_.load() != edit;
        if (!failedAndUnsaved || now - lastHandOver_ < retryInterval_) return;
    }
    if (!writer_.joinable()) {
        handedEdit_ = edit;
        lastHandOver_ = now;
        Save(entries_, edit);
        return;
    }
    auto snapshot = std::make_shared<const Snapshot>(Snapshot{entries_, edit});
    {
        std::lock_guard lock(mutex_);
        // A retry of the same state is pointless while the writer is still at it.
        if (!changed && (busy_ || pending_)) return;
        pending_ = std::move(snapshot);
    }
    workReady_.notify_one();
    handedEdit_ = edit;
    lastHandOver_ = now;
}

bool PrefStore::FlushNow() {
    if (SavingDisabled()) return AllSaved();
    std::unique_lock lock(mutex_);
    writerIdle_.wait(lock, [this] { return !busy_; });
    // The state saved here is at least as new as anything still waiting.
    pending_.reset();
    const uint64_t edit = editCount_.load();
    handedEdit_ = edit;
    lastHandOver_ = Clock::now();
    if (savedEdit_.load() == edit) return true;
    busy_ = true;
    lock.unlock();
    const bool saved = Save(entries_, edit);
    lock.lock();
    busy_ = false;
    lock.unlock();
    writerIdle_.notify_all();
    return saved;
}

void PrefStore::SetRetryInterval(std::chrono::milliseconds interval) {
    retryInterval_ = interval;
}

int PrefStore::ConsecutiveFailures() const {
    return consecutiveFailures_.load();
}

bool PrefStore::AllSaved() const {
    return savedEdit_.load() == editCount_.load();
}

bool PrefStore::SavingDisabled() const {
    return savingDisabled_ || folderLost_.load();
}

uint64_t PrefStore::Generation() const {
    return savedGeneration_.load();
}

// Holds the mutex except while saving, so a hand-over waits only for the short bookkeeping here
// and not for the disk.
void PrefStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workReady_.wait(lock, [this] { return stop_ || pending_ != nullptr; });
        if (stop_) return;
        // Taking the snapshot and setting busy_ under one lock leaves no moment in which FlushNow
        // could find the writer idle with a snapshot in its hands.
        std::shared_ptr<const Snapshot> snapshot = std::move(pending_);
        busy_ = true;
        lock.unlock();
        Save(snapshot->entries, snapshot->edit);
        // Frees the copied map before the lock is taken again, so that EndFrame needn't wait for
        // that.
        snapshot.reset();
        lock.lock();
        busy_ = false;
        writerIdle_.notify_all();
    }
}

bool PrefStore::Save(const PrefMap& entries, uint64_t edit) {
    // Even a failed attempt may have reached the disk, so every attempt takes a new generation.
    // At the top of the range it stays there: the load prefers prefs.dat on a tie, and after a
    // save prefs.dat is the newest, so a wrap to 0 would let the older backup win.
    if (highestGeneration_ < std::numeric_limits<uint64_t>::max()) {
        ++highestGeneration_;
    } else if (!loggedTopGeneration_) {
        loggedTopGeneration_ = true;
        LogWarning("Preferences: the save generation is at its largest value and stays there");
    }
    const uint64_t generation = highestGeneration_;
    SaveError error;
    if (WriteFiles(entries, generation, error)) {
        savedEdit_.store(edit);
        savedGeneration_.store(generation);
        const int failures = consecutiveFailures_.exchange(0);
        if (failures > 0) {
            LogInfo("Preferences: saved again after " + std::to_string(failures) +
                    (failures == 1 ? " failed attempt" : " failed attempts"));
        }
        loggedErrorCode_ = 0;
        return true;
    }
    consecutiveFailures_.fetch_add(1);
    if (folderLost_.load()) return false;
    if (error.code != loggedErrorCode_) {
        loggedErrorCode_ = error.code;
        LogError("Preferences: could not save (" + ErrorText(error.code) + ") while " + error.step +
                 " in " + folder_.string() + "; the game goes on and saving will be retried");
    }
    return false;
}

// write may take fewer bytes than asked: if it takes 4 of 10, the next call passes the other 6. An
// interrupted call is repeated.
bool PrefStore::WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ops_.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write of nothing would keep the loop going for ever, and it sets no errno, so one
            // is supplied for the caller.
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool PrefStore::FolderStillOurs() {
    if (folderLost_.load()) return false;
    FileInfo now;
    const bool there = ops_.stat(folder_.string(), true, now) == 0;
    if (!folderId_) {
        // Not there at load: the first folder seen is the game's.
        if (there && folderFd_ < 0)
            folderFd_ = ops_.open(folder_.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (there && folderFd_ >= 0) folderId_ = now;
        return true;
    }
    if (there && now.device == folderId_->device && now.inode == folderId_->inode) return true;
    if (!there && errno != ENOENT && errno != ENOTDIR) return true;  // the save itself fails
    folderLost_.store(true);
    LogError("Preferences: the data folder " + folder_.string() +
             (there ? " was replaced by another folder" : " was removed") +
             " while the game ran; nothing more is saved there, and progress stays in memory");
    return false;
}

int PrefStore::CreateTemp(const std::string& tmp) {
    // Never through a link, never into a file already there: a name put in place while the
    // game runs is removed (the link itself, its target untouched) and the file made anew.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ops_.open(tmp, kFlags, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (!loggedPlantedTemp_) {
        loggedPlantedTemp_ = true;
        LogWarning(
            "Preferences: something was put at prefs.tmp while the game ran (a link or "
            "a file); it is removed without being read or written through");
    }
    if (ops_.unlink(tmp) != 0 && errno != ENOENT) return -1;
    return ops_.open(tmp, kFlags, 0644);
}

bool PrefStore::WriteFiles(const PrefMap& entries, uint64_t generation, SaveError& error) {
    const std::string tmp = PathOf(kTmpName);
    auto fail = [&](int code, const char* step, bool dropTemp) {
        error = {code, step};
        if (dropTemp) ops_.unlink(tmp);
        return false;
    };

    if (!FolderStillOurs()) return fail(ESTALE, "checking the data folder", false);

    // A link at either name is moved aside as it is: a rename never writes through it, and
    // its target is left as it was.
    for (const char* name : {kDatName, kBakName}) {
        FileInfo info;
        if (ops_.stat(PathOf(name), false, info) != 0 || !info.link) continue;
        if (!SetAside(
                {name, "link",
                 "put there while the game ran, never written through; its target is left as it is",
                 "a link"}))
            return fail(errno, "moving a link aside", false);
    }

    while (!pendingSetAside_.empty()) {
        if (!SetAside(pendingSetAside_.back()))
            return fail(errno, "moving an unusable file aside", false);
        pendingSetAside_.pop_back();
    }

    const std::string bytes = EncodePrefFile(generation, entries);
    if (bytes.size() > kMaxPrefFileBytes) return fail(EFBIG, "encoding the preferences", false);

    const int fd = CreateTemp(tmp);
    if (fd < 0) return fail(errno, "creating prefs.tmp", true);
    if (!WriteAll(fd, bytes)) {
        const int code = errno;
        ops_.close(fd);
        return fail(code, "writing prefs.tmp", true);
    }
    if (ops_.fdatasync(fd) != 0) {
        const int code = errno;
        ops_.close(fd);
        return fail(code, "syncing prefs.tmp", true);
    }
    if (ops_.close(fd) != 0) return fail(errno, "closing prefs.tmp", true);
    if (!FolderStillOurs()) return fail(ESTALE, "checking the data folder", false);

    // Only the newest state may become the backup; after a failure between the two renames,
    // prefs.bak already holds it and prefs.dat is gone or older.
    if (datIsNewest_) {
        if (ops_.rename(PathOf(kDatName), PathOf(kBakName)) != 0 && errno != ENOENT)
            return fail(errno, "moving prefs.dat to prefs.bak", true);
        datIsNewest_ = false;
    }
    if (ops_.rename(tmp, PathOf(kDatName)) != 0)
        return fail(errno, "moving prefs.tmp to prefs.dat", true);
    datIsNewest_ = true;

    const int dir = ops_.open(folder_.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) return fail(errno, "opening the folder", false);
    if (ops_.fsync(dir) != 0) {
        const int code = errno;
        ops_.close(dir);
        return fail(code, "syncing the folder", false);
    }
    if (ops_.close(dir) != 0) return fail(errno, "closing the folder", false);
    return true;
}

}  // namespace eng
