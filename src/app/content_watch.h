#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace app {

// Notices that files under a content folder changed, by their modification times and sizes,
// at the moments it is asked (the window game asks twice a second while it watches). A change
// is reported once the files have stood still for one look, so a save an editor makes in
// several writes is taken whole.
class ContentWatch {
  public:
    // Takes the first look: what is there now is what the game runs with.
    explicit ContentWatch(std::filesystem::path folder);
    // True once for each settled change since the last one reported.
    bool Changed();

  private:
    using Stamps =
        std::map<std::string, std::pair<std::filesystem::file_time_type, std::uintmax_t>>;
    Stamps Look() const;

    std::filesystem::path folder_;
    Stamps running_;
    std::optional<Stamps> moving_;
};

}  // namespace app
