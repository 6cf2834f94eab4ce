/*
 * Fills a FileOps with the real system calls, so a caller holding one works on the disk. Plain
 * calls are wrapped in lambdas, while the helpers above Posix() combine several calls and still
 * report as one: -1 with the reason in errno.
 */
#include "engine/prefs/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace eng {
namespace {

int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two codes mean the flag or the call is not supported here, so the hard link is tried.
    // Another code, EEXIST among them, is the final answer.
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    // Some file systems lack RENAME_NOREPLACE; a hard link refuses to replace just the same.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return -1;
    struct stat info {};
    // Reached when the link failed for a reason other than a taken name, as on file systems
    // without hard links. lstat also sees a dangling link at `to`, which stat would report as
    // absent.
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

int ReadWholeFile(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    // Not blocking: a pipe put where a file should be would otherwise wait for a writer forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int code = errno;
        ::close(fd);
        errno = S_ISREG(info.st_mode) ? code : EINVAL;
        return -1;
    }
    char chunk[64 * 1024];
    // With `<=`, a file of exactly maxBytes goes round once more and meets its end, while a larger
    // one leaves `out` longer than maxBytes, which is how the caller can tell.
    while (out.size() <= maxBytes) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may change errno, so the read's reason is saved across it.
            int code = errno;
            ::close(fd);
            errno = code;
            return -1;
        }
        if (n == 0) break;
        out.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return 0;
}

int MakeDirs(const std::string& path) {
    // The error_code overload reports a failure here instead of throwing, and the value is passed
    // on through errno like the other operations.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        errno = error.value();
        return -1;
    }
    return 0;
}

int StatFile(const std::string& path, bool follow, FileInfo& out) {
    struct stat info {};
    if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return -1;
    out.device = static_cast<uint64_t>(info.st_dev);
    out.inode = static_cast<uint64_t>(info.st_ino);
    out.link = S_ISLNK(info.st_mode);
    return 0;
}

}  // namespace

FileOps FileOps::Posix() {
    FileOps ops;
    ops.open = [](const std::string& path, int flags, mode_t mode) {
        return ::open(path.c_str(), flags, mode);
    };
    ops.write = [](int fd, const char* data, size_t size) { return ::write(fd, data, size); };
    ops.fdatasync = [](int fd) { return ::fdatasync(fd); };
    ops.fsync = [](int fd) { return ::fsync(fd); };
    ops.close = [](int fd) { return ::close(fd); };
    ops.rename = [](const std::string& from, const std::string& to) {
        return ::rename(from.c_str(), to.c_str());
    };
    ops.renameNoReplace = RenameNoReplace;
    ops.unlink = [](const std::string& path) { return ::unlink(path.c_str()); };
    ops.readFile = ReadWholeFile;
    ops.makeDirs = MakeDirs;
    ops.stat = StatFile;
    return ops;
}

}  // namespace eng
