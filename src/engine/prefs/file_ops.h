#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

// What lstat or stat says of a name: the file it is (device and inode) and whether the name
// itself is a symbolic link.
struct FileInfo {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool link = false;
};

// The system calls the preference store makes, gathered so tests can make any one of them fail.
// Each behaves like its POSIX namesake: on failure it returns -1 and leaves the reason in errno.
struct FileOps {
    std::function<int(const std::string& path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const char* data, size_t size)> write;
    std::function<int(int fd)> fdatasync;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const std::string& from, const std::string& to)> rename;
    // Fails with EEXIST instead of replacing an existing file at `to`.
    std::function<int(const std::string& from, const std::string& to)> renameNoReplace;
    std::function<int(const std::string& path)> unlink;
    // Reads at most maxBytes + 1 bytes, so an oversized file is seen as such without reading it
    // all. Anything but a regular file (a pipe, a device, a folder, directly or through a
    // symlink) fails with EINVAL without being waited on.
    std::function<int(const std::string& path, size_t maxBytes, std::string& out)> readFile;
    // Creates the folder and its parents; succeeds if it already exists.
    std::function<int(const std::string& path)> makeDirs;
    // stat (follow true) or lstat (follow false).
    std::function<int(const std::string& path, bool follow, FileInfo& out)> stat;

    static FileOps Posix();
};

}  // namespace eng
