#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/file_ops.h"
#include "engine/prefs/pref_format.h"

namespace eng {

// The player's preferences: int and text values by key, kept in `folder` as prefs.dat (newest)
// and prefs.bak (the one before). Saving happens on the store's own thread, handed a snapshot at
// the end of each frame that changed something, so the game never waits on the disk. A failed
// save keeps the game going: the state stays unsaved and the whole file is written again later.
// Where no thread can be started (the browser build), the hand-over saves at once instead.
//
// Values and EndFrame/FlushNow belong to one thread (the game's); the status calls may be made
// from any thread.
class PrefStore {
  public:
    // Loads the newer valid file of prefs.dat and prefs.bak. Never throws on bad or missing files,
    // and never blocks on one that is not a regular file (it is set aside as damaged).
    explicit PrefStore(std::filesystem::path folder, FileOps ops = FileOps::Posix());
    // Saves anything unsaved, synchronously, then stops the writer.
    ~PrefStore();

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool Has(const std::string& key) const;
    // Nothing when the key is missing or holds the other kind.
    std::optional<int32_t> FindInt(const std::string& key) const;
    std::optional<std::string> FindString(const std::string& key) const;
    int32_t GetInt(const std::string& key, int32_t def) const;
    std::string GetString(const std::string& key, std::string def) const;
    // Setting a key of the other kind replaces it.
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, std::string value);
    void Delete(const std::string& key);
    void DeleteAll();
    // In byte order.
    std::vector<std::string> Keys() const;

    // Hands the writer a snapshot if anything changed since the last hand-over; a snapshot still
    // waiting is replaced by the newer one. While the state is unsaved after a failure, the same
    // state is handed over again at most once per retry interval. Never waits on the disk.
    void EndFrame();
    // Waits for the writer to finish, then writes now if anything is unsaved. True when
    // everything is saved afterwards.
    bool FlushNow();
    // How long EndFrame waits before handing an unchanged, unsaved state over again (1 s).
    void SetRetryInterval(std::chrono::milliseconds interval);

    // Saves that failed in a row; a good save resets it.
    int ConsecutiveFailures() const;
    bool AllSaved() const;
    // True when a file of the folder was saved by a newer build of the game (it is never
    // overwritten), or when the data folder was removed or replaced while the game ran (what is
    // at its path now may be another game's): nothing is saved and every change stays in memory.
    bool SavingDisabled() const;
    // Generation of the newest state known to be on disk (loaded or saved); 0 if none.
    uint64_t Generation() const;
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    struct Snapshot {
        PrefMap entries;
        uint64_t edit = 0;
    };
    // A file that must not be overwritten until its bytes are moved to a name of its own.
    struct SetAsideFile {
        std::string name;
        std::string tag;
        std::string reason;
        // What the file is, for the log line; the tag when empty.
        std::string state;
    };
    struct SaveError {
        int code = 0;
        const char* step = "";
    };
    using Clock = std::chrono::steady_clock;

    void Load();
    bool SetAside(const SetAsideFile& file);
    void Touch();
    void WriterLoop();
    bool Save(const PrefMap& entries, uint64_t edit);
    bool WriteFiles(const PrefMap& entries, uint64_t generation, SaveError& error);
    bool WriteAll(int fd, std::string_view bytes);
    bool FolderStillOurs();
    int CreateTemp(const std::string& tmp);
    std::string PathOf(const char* name) const;

    const std::filesystem::path folder_;
    const FileOps ops_;

    PrefMap entries_;
    std::atomic<uint64_t> editCount_{0};
    uint64_t handedEdit_ = 0;
    Clock::time_point lastHandOver_{};
    std::chrono::milliseconds retryInterval_{1000};

    // Used by whoever is saving: the writer, or FlushNow while the writer is idle.
    std::vector<SetAsideFile> pendingSetAside_;
    uint64_t highestGeneration_ = 0;
    bool datIsNewest_ = false;
    bool loggedTopGeneration_ = false;
    bool loggedPlantedTemp_ = false;
    // The folder as it was at load, so one put at its path later is never written into.
    std::optional<FileInfo> folderId_;
    int folderFd_ = -1;
    int loggedErrorCode_ = 0;
    // Set once by Load, before the writer starts.
    bool savingDisabled_ = false;

    std::atomic<uint64_t> savedEdit_{0};
    std::atomic<uint64_t> savedGeneration_{0};
    std::atomic<int> consecutiveFailures_{0};
    std::atomic<bool> folderLost_{false};

    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable writerIdle_;
    std::shared_ptr<const Snapshot> pending_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread writer_;
};

}  // namespace eng
