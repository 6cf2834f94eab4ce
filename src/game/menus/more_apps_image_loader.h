#pragma once

#include <string>

#include "engine/scene/game_object.h"

namespace game {

// The more-apps banner: on a user-interface image, downloads the maker's current banner
// picture for the player's language and shows its bottom-left 363 x 57 pixels; shows the
// built-in picture when the download fails or gives no usable picture.
class MoreAppsImageLoader : public eng::Component {
  public:
    static constexpr double kTimeout = 10.0;
    static constexpr int kWidth = 363;
    static constexpr int kHeight = 57;
    // The largest banner decoded: room for a picture drawn at twice the size and more, while a
    // huge one is refused before any pixel is decoded (1 MiB of pixels at most).
    static constexpr int kMaxWidth = 1024;
    static constexpr int kMaxHeight = 256;

    std::string defSprite;
    std::string defSprite_ja;

    void Start() override;
    virtual eng::Sequence Request(std::string url);
};

}  // namespace game
