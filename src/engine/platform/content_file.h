#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// The most the game reads of each kind of file; a larger file is refused with an error.
struct FileCaps {
    static constexpr size_t kScene = 8u << 20;    // a scene or template (the room is ~0.3 MB)
    static constexpr size_t kClip = 1u << 20;     // an animation clip
    static constexpr size_t kPicture = 8u << 20;  // a picture or a hint page
    static constexpr size_t kSound = 16u << 20;   // a sound (the longest is ~0.4 MB)
    static constexpr size_t kReplay = 4u << 20;   // a replay script
};

// Why a file name written in the content (a scene, template, clip, picture or sound) cannot
// name a file of the content folder, or empty when it can: a relative path without "..",
// so nothing outside the folder is ever reached through a name.
std::string ContentNameProblem(std::string_view name);

// Reads a whole regular file of at most maxBytes into out. The open never blocks (a named
// pipe or a device is refused, not waited on). On failure gives false and why in error.
bool ReadFileCapped(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                    std::string& error);

// ContentNameProblem, then ReadFileCapped of the named file under contentDir.
bool ReadContentFile(const std::filesystem::path& contentDir, std::string_view name,
                     size_t maxBytes, std::string& out, std::string& error);

}  // namespace eng
