#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/math.h"

namespace eng {

// A decoded picture in memory: 8-bit RGBA, rows stored from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // The pixel at column x and row y counted from the bottom (the texture origin), as RGBA.
    uint32_t PixelFromBottom(int x, int y) const;
};

// Largest picture a download may decode to, in pixels; a small file can claim a huge size.
inline constexpr int64_t kMaxPicturePixels = 4096 * 4096;

// The largest width and height a decode accepts; the caller names what it can use.
struct PictureLimit {
    int width = 4096;
    int height = 4096;
};

// Decodes PNG bytes (nothing else) without a window; safe on any thread. Nothing, with `error`
// set, when the bytes are not a PNG, are damaged, or claim a size over the limit (checked
// before any pixel is decoded) or over kMaxPicturePixels.
std::optional<Picture> DecodePng(std::string_view bytes, std::string& error,
                                 PictureLimit limit = {});

// A picture made at run time and drawn like a sprite file: a sprite name starting with
// "memory:" names one of these instead of a file under the content folder.
struct RuntimeSprite {
    Picture picture;
    Vec2 pivot{0.5f, 0.5f};
};

inline constexpr std::string_view kRuntimeSpritePrefix = "memory:";

// Cuts the rectangle (x, y from the bottom-left corner, in pixels) out of the picture and keeps
// it as a run-time sprite; gives its sprite name, or nothing when the rectangle does not lie
// inside the picture. A new sprite of the same `owner` replaces the owner's previous one, so
// a screen that is opened again and again keeps one picture in memory.
std::optional<std::string> MakeSprite(const Picture& picture, Rect rect, Vec2 pivot,
                                      std::string_view owner);
// The run-time sprite of that name, or null. Every new world starts with none.
const RuntimeSprite* FindRuntimeSprite(std::string_view name);

}  // namespace eng
