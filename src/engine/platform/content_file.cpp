/*
 * Reads a whole file into memory under a size limit, for names that must stay inside a content
 * folder. ReadContentFile first has the name checked as plain text, without touching the disk,
 * then joins it to the folder and passes it to ReadFileCapped. That opens the file, checks the
 * open descriptor and reads in chunks. Failures come back as false with a reason in error and an
 * empty out, so no partial content is handed over.
 */
#include "engine/platform/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {
std::string Size(size_t bytes) {
    // Uses a larger unit only when it is exact: 2097152 gives "2 MiB", 1536 gives "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}
}  // namespace

std::string ContentNameProblem(std::string_view name) {
    if (name.empty()) return "no file is named";
    // The open call takes a C string and would stop at the zero byte, opening another name than
    // the one checked.
    if (name.find('\0') != std::string_view::npos) return "the name holds a zero byte";
    if (name[0] == '/' || name[0] == '\\')
        return "the path \"" + std::string(name) + "\" is not inside the content folder";
    size_t at = 0;
    while (at <= name.size()) {
        size_t end = name.find_first_of("/\\", at);
        if (end == std::string_view::npos) end = name.size();
        // Compares whole segments, split at either slash: "a/../b" is refused, "a..b" is allowed.
        if (name.substr(at, end - at) == "..")
            return "the path \"" + std::string(name) + "\" leaves the content folder";
        at = end + 1;
    }
    return {};
}

bool ReadFileCapped(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                    std::string& error) {
    out.clear();
    // Without O_NONBLOCK, opening a named pipe with no writer would hang here, before the
    // regular-file check.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::string("cannot open the file (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        error = "the file is larger than " + Size(maxBytes);
        return false;
    }
    out.reserve(static_cast<size_t>(info.st_size));
    char chunk[64 * 1024];
    // The size may change while reading; the cap holds whatever the file does.
    while (true) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            // A signal interrupted the read before any data came; nothing is lost by trying again.
            if (errno == EINTR) continue;
            error = std::string("cannot read the file (") + std::strerror(errno) + ")";
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            out.clear();
            error = "the file is larger than " + Size(maxBytes);
            return false;
        }
        out.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReadContentFile(const std::filesystem::path& contentDir, std::string_view name,
                     size_t maxBytes, std::string& out, std::string& error) {
    error = ContentNameProblem(name);
    if (!error.empty()) {
        out.clear();
        return false;
    }
    return ReadFileCapped(contentDir / std::filesystem::path(std::string(name)), maxBytes, out,
                          error);
}

}  // namespace eng
