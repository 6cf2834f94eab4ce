/*
 * Keeps files as base64 texts in a key-value storage, behind the same FileOps a disk uses. Writes
 * gather in memory per descriptor; a sync or close passes them to the storage or, for a ".tmp"
 * name, to the staged map, and a rename then moves the value to its final key. Reads, renames and
 * removals look in the staged map before the storage. The lambdas share one OpenFiles, whose mutex
 * is held around each use of its maps.
 */
#include "engine/prefs/key_value_files.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace eng {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives 0 to 63, or -1 for a character outside the alphabet. '=' is outside it too, so padding in
// a wrong place is refused as a bad character.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The open files: a file's bytes gather here until it is synced or closed.
struct OpenFiles {
    std::mutex mutex;
    struct File {
        std::string key;
        std::string bytes;
        bool folder = false;
        // True once the present bytes were handed over, so a sync followed by a close stores them
        // once.
        bool stored = false;
    };
    std::map<int, File> files;
    int next = 3;
    // Temporary files' values by key, written out only by their rename.
    std::map<std::string, std::string> staged;
};

// A temporary file exists only to be renamed into place. A single Set of a key-value storage
// is already whole, so storing it first would only write the same bytes twice.
bool IsTemporary(const std::string& key) {
    return key.size() >= 4 && key.compare(key.size() - 4, 4, ".tmp") == 0;
}

// Only the last path component counts: prefix "p_" with "data/prefs.dat" gives "p_prefs.dat", and
// so does the same name in another folder.
std::string KeyOf(const std::string& prefix, const std::string& path) {
    size_t slash = path.find_last_of('/');
    return prefix + (slash == std::string::npos ? path : path.substr(slash + 1));
}

int Fail(int code) {
    errno = code;
    return -1;
}

}  // namespace

std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Without the unsigned char step, a byte of 0x80 or more could be sign-extended and spoil the
    // bits of its neighbours.
    auto at = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // "Ma" (0x4D, 0x61) gives v = 0x4D6100, whose top three sextets are 19, 22 and 4: "TWE=".
        unsigned v = at(i) << 16;
        if (rest == 2) v |= at(i + 1) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool DecodeBase64(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Padding is counted in the last group only; an earlier '=' reaches Sextet and fails
        // there.
        int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pad == 1 && text[i + 2] == '=') return false;
        int s[4];
        for (int k = 0; k < 4 - pad; ++k)
            if ((s[k] = Sextet(text[i + static_cast<size_t>(k)])) < 0) return false;
        for (int k = 4 - pad; k < 4; ++k)
            s[k] = 0;
        // "TWE=" gives 0x4D6100 and decodes to "Ma"; "TWF=" gives 0x4D6140, whose leftover low
        // byte 0x40 gets it refused.
        unsigned v = (static_cast<unsigned>(s[0]) << 18) | (static_cast<unsigned>(s[1]) << 12) |
                     (static_cast<unsigned>(s[2]) << 6) | static_cast<unsigned>(s[3]);
        // Bits the padding leaves over must be zero, so each byte string has one spelling.
        if ((pad == 1 && (v & 0xFF)) || (pad == 2 && (v & 0xFFFF))) return false;
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(v & 0xFF);
    }
    return true;
}

FileOps KeyValueFileOps(std::shared_ptr<KeyValueStorage> storage, std::string prefix) {
    // Held by shared pointer, so copies of the returned FileOps work on the same open files and
    // staged values.
    auto open = std::make_shared<OpenFiles>();
    // The caller must already hold the mutex: it is not recursive, so locking it again here would
    // be an error. When Set fails, `stored` stays false and a later sync or close tries again.
    auto store = [storage, open](OpenFiles::File& f) {
        if (f.folder || f.stored) return 0;
        if (IsTemporary(f.key)) {
            open->staged[f.key] = EncodeBase64(f.bytes);
            f.stored = true;
            return 0;
        }
        int code = storage->Set(f.key, EncodeBase64(f.bytes));
        if (code != 0) return Fail(code);
        f.stored = true;
        return 0;
    };
    FileOps ops;
    ops.open = [open, prefix](const std::string& path, int flags, mode_t) {
        std::lock_guard lock(open->mutex);
        OpenFiles::File f;
        f.folder = (flags & O_DIRECTORY) != 0;
        // Files are opened here for writing only; reading goes through readFile. Nothing is loaded
        // from an existing value, so a file starts empty and replaces the whole value when stored.
        if (!f.folder && (flags & O_ACCMODE) == O_RDONLY) return Fail(EINVAL);
        f.key = KeyOf(prefix, path);
        int fd = open->next++;
        open->files[fd] = std::move(f);
        return fd;
    };
    ops.write = [open](int fd, const char* data, size_t size) -> ssize_t {
        std::lock_guard lock(open->mutex);
        auto it = open->files.find(fd);
        if (it == open->files.end() || it->second.folder) return Fail(EBADF);
        it->second.bytes.append(data, size);
        it->second.stored = false;
        return static_cast<ssize_t>(size);
    };
    auto sync = [open, store](int fd) {
        std::lock_guard lock(open->mutex);
        auto it = open->files.find(fd);
        if (it == open->files.end()) return Fail(EBADF);
        // For a folder this does nothing and succeeds, so syncing the folder after a rename works
        // as on a disk.
        return store(it->second);
    };
    ops.fdatasync = sync;
    ops.fsync = sync;
    ops.close = [open, store](int fd) {
        std::lock_guard lock(open->mutex);
        auto it = open->files.find(fd);
        if (it == open->files.end()) return Fail(EBADF);
        int result = store(it->second);
        // The descriptor is gone even when storing failed; the reason is kept across the erase.
        int code = errno;
        open->files.erase(it);
        errno = code;
        return result;
    };
    // The value under `key`: a staged temporary file's, or the storage's.
    auto get = [storage, open](const std::string& key, std::string& value) {
        {
            std::lock_guard lock(open->mutex);
            auto it = open->staged.find(key);
            if (it != open->staged.end()) {
                value = it->second;
                return 0;
            }
        }
        return storage->Get(key, value);
    };
    // Must be called without the mutex, since `get` takes it. The target is set before the source
    // is removed, so a failed Set leaves the source where it was.
    auto rename = [storage, prefix, open, get](const std::string& from, const std::string& to,
                                               bool replace) {
        std::string value;
        const std::string source = KeyOf(prefix, from), target = KeyOf(prefix, to);
        if (int code = get(source, value); code != 0) return Fail(code);
        if (!replace) {
            std::string existing;
            int code = get(target, existing);
            if (code == 0) return Fail(EEXIST);
            // Only ENOENT proves the name free; a storage that cannot be read stops the rename.
            if (code != ENOENT) return Fail(code);
        }
        if (int code = storage->Set(target, value); code != 0) return Fail(code);
        {
            std::lock_guard lock(open->mutex);
            // A staged value left under the target would hide the new one from `get`.
            open->staged.erase(target);
            // A staged source was not written to the storage under its own key, so there is
            // nothing to remove there.
            if (open->staged.erase(source) > 0) return 0;
        }
        if (int code = storage->Remove(source); code != 0) return Fail(code);
        return 0;
    };
    ops.rename = [rename](const std::string& from, const std::string& to) {
        return rename(from, to, true);
    };
    ops.renameNoReplace = [rename](const std::string& from, const std::string& to) {
        return rename(from, to, false);
    };
    ops.unlink = [storage, prefix, open](const std::string& path) {
        std::string value;
        const std::string key = KeyOf(prefix, path);
        {
            std::lock_guard lock(open->mutex);
            if (open->staged.erase(key) > 0) return 0;
        }
        // Read first so that an absent key fails with ENOENT, as unlink does.
        if (int code = storage->Get(key, value); code != 0) return Fail(code);
        if (int code = storage->Remove(key); code != 0) return Fail(code);
        return 0;
    };
    ops.readFile = [prefix, get](const std::string& path, size_t maxBytes, std::string& out) {
        out.clear();
        std::string value;
        if (int code = get(KeyOf(prefix, path), value); code != 0) return Fail(code);
        // A failed decode may leave the groups before the bad one in `out`; the raw value replaces
        // them.
        if (!DecodeBase64(value, out)) out = std::move(value);
        // One byte over the limit is kept to show the excess: with a limit of 10, a 25-byte value
        // comes back as 11.
        if (out.size() > maxBytes + 1) out.resize(maxBytes + 1);
        return 0;
    };
    ops.makeDirs = [](const std::string&) { return 0; };
    // A storage has no links, and its one folder is always the same.
    ops.stat = [](const std::string&, bool, FileInfo& out) {
        // The same zeros on each call let PrefStore's comparison of device and inode find its
        // folder unchanged.
        out = FileInfo{};
        return 0;
    };
    return ops;
}

}  // namespace eng
