#pragma once

#include <filesystem>

namespace eng {

// Holds a data folder for one game at a time: an exclusive kernel lock (flock) on the folder
// itself, so no file is made for it and the lock ends with the process however that ends.
class FolderLock {
  public:
    enum class State {
        Held,         // this object holds the folder
        InUse,        // another process (or another lock object) holds it
        Unavailable,  // the folder cannot be made or opened; nothing is held
    };

    // Creates the folder if it is missing, then tries the lock without waiting.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // The errno of an Unavailable folder.
    int error() const { return error_; }

  private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    int error_ = 0;
};

}  // namespace eng
