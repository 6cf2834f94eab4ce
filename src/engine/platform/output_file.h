#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// Writes `bytes` as the whole of `path`, every system call checked (short and interrupted
// writes looped, the close too), so a full disk, a device such as /dev/full or a missing
// folder is an error, never a file quietly cut short. On failure `error` names the file and
// the reason.
bool WriteOutputFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace eng
