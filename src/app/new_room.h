#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace app {

struct NewRoomOptions {
    std::filesystem::path dir;
    std::string name;    // the room's name in English; default: the folder's name
    std::string nameJa;  // in Japanese; default: the English name
};

// Writes the starter room of contentDir (its "starter" folder, and the shared files its
// shared.txt lists) into a new or empty folder, with the room's name filled in. Nothing is
// overwritten: a folder that is not empty is refused, and a failed write leaves no room
// behind. Returns the exit status; messages go to out and err.
int NewRoom(const std::filesystem::path& contentDir, const NewRoomOptions& options,
            std::ostream& out, std::ostream& err);

}  // namespace app
