/*
 * Replaces a file's contents through raw POSIX calls and turns the first failure into a message
 * with the path.
 */
#include "engine/platform/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace eng {

bool WriteOutputFile(const std::filesystem::path& path, std::string_view bytes,
                     std::string& error) {
    auto fail = [&](int code) {
        error = "cannot write " + path.string() + ": " +
                std::error_code(code, std::generic_category()).message();
        return false;
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal arrived before any byte went out; `done` has not moved, so the same span is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so EIO stands in for it.
            const int code = n < 0 ? errno : EIO;
            ::close(fd);
            return fail(code);
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) return fail(errno);
    return true;
}

}  // namespace eng
