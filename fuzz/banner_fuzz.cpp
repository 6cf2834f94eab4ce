// Any downloaded bytes as the more-apps banner: either no picture with a reason, or a picture
// within the banner's decode limit whose bottom-left 363 x 57 pixels become the sprite exactly when
// it is at least that large; never a crash, a leak or a read outside the picture.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/picture.h"
#include "game/menus/more_apps_image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kWidth = 363, kHeight = 57;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    constexpr eng::PictureLimit limit{game::MoreAppsImageLoader::kMaxWidth,
                                      game::MoreAppsImageLoader::kMaxHeight};
    auto pic = eng::DecodePng(bytes, error, limit);
    if (!pic) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (pic->width <= 0 || pic->height <= 0 || pic->width > limit.width ||
        pic->height > limit.height ||
        pic->rgba.size() != static_cast<size_t>(pic->width) * static_cast<size_t>(pic->height) * 4)
        __builtin_trap();
    auto name =
        eng::MakeSprite(*pic, eng::Rect{0, 0, kWidth, kHeight}, eng::Vec2{0.5f, 0.5f}, "/Banner");
    bool fits = pic->width >= kWidth && pic->height >= kHeight;
    if (name.has_value() != fits) __builtin_trap();
    if (!name) return 0;
    const eng::RuntimeSprite* sprite = eng::FindRuntimeSprite(*name);
    if (!sprite || sprite->picture.width != kWidth || sprite->picture.height != kHeight)
        __builtin_trap();
    // Corners of the cut: the same pixels as the picture's bottom-left rectangle.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, 0}, std::pair{0, kHeight - 1},
                        std::pair{kWidth - 1, kHeight - 1}})
        if (sprite->picture.PixelFromBottom(x, y) != pic->PixelFromBottom(x, y)) __builtin_trap();
    return 0;
}
