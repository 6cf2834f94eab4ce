/*
 * Builds a new room by copying the starter folder and the shared files it lists into a staging
 * folder, then renaming that folder to its final name. NewRoom first settles the folder and both
 * names and refuses bad input before anything is written. A Writer then does the copying: Tree
 * walks folders, File handles single files and fills in the names. The helpers report trouble by
 * throwing Failure, which NewRoom turns into a message and an exit status.
 */
#include "app/new_room.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {

// Not derived from std::exception, so a handler has to name this type; NewRoom's does, and puts
// its own prefix before the text.
struct Failure {
    std::string what;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw Failure{"cannot read " + p.string()};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Makes the parent folders itself, so callers can pass nested paths in any order. An existing file
// is an error, which also stops a shared entry that would land on a file already copied.
void WriteNew(const fs::path& p, const std::string& data) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (ec) throw Failure{"cannot make " + p.parent_path().string() + ": " + ec.message()};
    if (fs::exists(p, ec)) throw Failure{p.string() + " is there already"};
    std::ofstream o(p, std::ios::binary);
    o << data;
    // Closing flushes the buffer, so an error that appears only then, such as a full disk, is
    // still caught by the test below.
    o.close();
    if (!o) throw Failure{"cannot write " + p.string()};
}

void Replace(std::string& s, const std::string& from, const std::string& to) {
    // Stepping past the inserted text keeps a replacement that contains the marker from being
    // expanded again without end. The marker must not be empty.
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
}

// The text as it stands inside a JSON string.
std::string JsonText(const std::string& s) {
    // Dumping adds the escapes and an outer pair of quotes; the quotes are cut off because the
    // template already has them. A "B" becomes A \"B\".
    std::string quoted = nlohmann::json(s).dump();
    return quoted.substr(1, quoted.size() - 2);
}

// Gives an empty string for a usable name, otherwise words that complete "the room's name ...".
std::string NameProblem(const std::string& name) {
    if (name.empty()) return "is empty";
    // Counts bytes, not characters: at three bytes each, 66 Japanese characters (198 bytes) pass
    // and 67 (201) do not.
    if (name.size() > 200) return "is longer than 200 bytes";
    for (char ch : name) {
        // Where char is signed, the bytes of a non-ASCII character are negative and would pass for
        // control characters without this cast.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "has a control character (a line break?)";
    }
    try {
        (void)nlohmann::json(name).dump();
    } catch (const nlohmann::json::exception&) {
        return "is not valid UTF-8";
    }
    return {};
}

// A shared entry is a relative path inside the content folder; "dir/" is a whole folder.
std::string EntryProblem(const std::string& entry) {
    fs::path p(entry);
    if (p.is_absolute()) return "is an absolute path";
    // Refuses ".." anywhere, even in "a/../b", which would end up inside.
    for (const auto& part : p)
        if (part == "..") return "leaves the content folder";
    return {};
}

struct Writer {
    fs::path to;
    std::string nameEn, nameJa;
    int files = 0;

    // Copies one file to the same relative place under the target. Only .json files have their
    // name markers filled in; others are copied byte for byte. The status is taken without
    // following links, so a symbolic link is refused.
    void File(const fs::path& from, const fs::path& rel) {
        std::error_code ec;
        auto st = fs::symlink_status(from, ec);
        if (ec || !fs::is_regular_file(st)) throw Failure{from.string() + " is not a regular file"};
        std::string data = ReadAll(from);
        auto ext = rel.extension().string();
        if (ext == ".json") {
            Replace(data, "{{name_en}}", JsonText(nameEn));
            Replace(data, "{{name_ja}}", JsonText(nameJa));
        }
        WriteNew(to / rel, data);
        ++files;
    }

    // Folders come into being only through the files written in them, so an empty one is not
    // copied.
    void Tree(const fs::path& from, const fs::path& rel) {
        std::error_code ec;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
        // One test covers both a folder that cannot be opened and a listing that breaks off, since
        // either ends the loop with ec set.
        if (ec) throw Failure{"cannot list " + from.string() + ": " + ec.message()};
        // Directory order is unspecified; sorting makes the order of copying, and so the first
        // failure reported, repeatable.
        std::sort(entries.begin(), entries.end());
        for (const auto& e : entries) {
            auto st = fs::symlink_status(e, ec);
            if (fs::is_directory(st))
                Tree(e, rel / e.filename());
            else
                File(e, rel / e.filename());
        }
    }
};

}  // namespace

// Returns 2 when a check refuses the request before writing starts, 1 when the copying or the
// final rename fails, and 0 on success.
int NewRoom(const fs::path& contentDir, const NewRoomOptions& options, std::ostream& out,
            std::ostream& err) {
    const fs::path starter = contentDir / "starter";
    std::error_code ec;
    fs::path dir = fs::absolute(options.dir, ec).lexically_normal();
    if (ec) {
        err << "mothlight new-room: " << options.dir.string() << ": " << ec.message() << "\n";
        return 2;
    }
    // A trailing slash leaves an empty last part: "rooms/attic/" has no filename until cut to
    // "rooms/attic". The default name and the staging name both need it.
    if (!dir.has_filename()) dir = dir.parent_path();
    std::string nameEn = options.name.empty() ? dir.filename().string() : options.name;
    std::string nameJa = options.nameJa.empty() ? nameEn : options.nameJa;
    // Runs after the defaults are filled in, so a name taken from the folder meets the same rules.
    for (auto [flag, value] : {std::pair{"--name", nameEn}, std::pair{"--name-ja", nameJa}})
        if (auto problem = NameProblem(value); !problem.empty()) {
            err << "mothlight new-room: the room's name (" << flag << ") " << problem << "\n";
            return 2;
        }

    auto st = fs::status(dir, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(st)) {
            err << "mothlight new-room: " << dir.string() << " is not a folder\n";
            return 2;
        }
        if (!fs::is_empty(dir, ec) || ec) {
            err << "mothlight new-room: " << dir.string()
                << " is not empty; new-room writes only into a new or empty folder and "
                   "overwrites nothing\n";
            return 2;
        }
    }
    const fs::path starterAt = fs::absolute(starter, ec).lexically_normal();
    // With the starter at /c/starter, /c/starter/x gives "x" and the starter itself gives ".",
    // both refused; /c/rooms gives "../rooms" and passes. An empty result means no relative path
    // exists, as between two drives.
    auto inside = dir.lexically_relative(starterAt);
    if (!inside.empty() && *inside.begin() != "..") {
        err << "mothlight new-room: " << dir.string() << " is inside the starter room it copies\n";
        return 2;
    }
    if (!fs::is_regular_file(starter / "shared.txt", ec)) {
        err << "mothlight new-room: no starter room in " << starter.string()
            << " (its shared.txt is missing); --content names the game's content folder\n";
        return 2;
    }

    // The room is written beside its folder and put in place whole, so a failed write leaves
    // nothing half made under the room's name.
    fs::path parent = dir.parent_path().empty() ? fs::path(".") : dir.parent_path();
    fs::path staging;
    // Takes the first unused name. Being in the same parent folder lets the final step be a plain
    // rename rather than a copy across file systems.
    for (int i = 0; i < 1000; ++i) {
        staging = parent / ("." + dir.filename().string() + ".new-room-" + std::to_string(i));
        if (!fs::exists(staging, ec)) break;
    }
    Writer w{staging, nameEn, nameJa};
    try {
        fs::create_directories(parent, ec);
        if (ec) throw Failure{"cannot make " + parent.string() + ": " + ec.message()};
        if (!fs::create_directory(staging, ec))
            throw Failure{"cannot make " + staging.string() + ": " + ec.message()};
        std::vector<fs::path> own;
        for (fs::directory_iterator it(starter, ec), end; !ec && it != end; it.increment(ec))
            own.push_back(it->path());
        std::sort(own.begin(), own.end());
        for (const auto& e : own) {
            // The list steers the copying and is not part of the room.
            if (e.filename() == "shared.txt") continue;
            if (fs::is_directory(fs::symlink_status(e)))
                w.Tree(e, e.filename());
            else
                w.File(e, e.filename());
        }
        std::istringstream shared(ReadAll(starter / "shared.txt"));
        std::string line;
        int lineNo = 0;
        while (std::getline(shared, line)) {
            // Counted before blank lines and # comments are skipped, so the number in a message
            // matches the line in an editor.
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            std::string where = (starter / "shared.txt").string() + ":" + std::to_string(lineNo);
            if (auto problem = EntryProblem(line); !problem.empty())
                throw Failure{where + ": " + line + " " + problem};
            fs::path rel = fs::path(line).lexically_normal();
            // Turns a folder entry such as "dir/" into "dir", so both spellings give the same
            // source and target.
            if (!rel.has_filename()) rel = rel.parent_path();
            fs::path from = contentDir / rel;
            if (fs::is_directory(fs::symlink_status(from, ec)))
                w.Tree(from, rel);
            else if (fs::exists(fs::symlink_status(from, ec)))
                w.File(from, rel);
            else
                throw Failure{where + ": " + from.string() + " is missing"};
        }
        // rename(2) puts a folder in place of an empty one, and refuses one that is not.
        fs::rename(staging, dir, ec);
        if (ec) throw Failure{"cannot put the room in " + dir.string() + ": " + ec.message()};
    } catch (const Failure& f) {
        fs::remove_all(staging, ec);
        err << "mothlight new-room: " << f.what << "; nothing was written\n";
        return 1;
    } catch (const fs::filesystem_error& e) {
        fs::remove_all(staging, ec);
        err << "mothlight new-room: " << e.what() << "; nothing was written\n";
        return 1;
    }
    // The folder is shown as the caller typed it, while the replay path below uses the absolute
    // form.
    const std::string d = options.dir.string();
    out << "new-room: wrote \"" << nameEn << "\" to " << d << " (" << w.files << " files)\n"
        << "  check it:   mothlight lint --content " << d << "\n"
        << "  play it:    mothlight replay --content " << d << " "
        << (dir / "walkthrough.replay").string() << "\n"
        << "  window:     mothlight --content " << d << "\n"
        << "  browser:    make web CONTENT=" << d << "\n";
    return 0;
}

}  // namespace app
