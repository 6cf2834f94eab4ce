/*
 * Cuts rectangles out of decoded pictures and keeps them as named sprites in one table shared by
 * the whole process. MakeSprite enters each sprite under its owner and under its name, and both
 * maps have to change together: the owner finds the sprite to replace, the name serves
 * FindRuntimeSprite.
 */
#include "engine/render/picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "engine/scene/world.h"

namespace eng {

namespace {

struct SpriteTable {
    // Owner key -> its current sprite; the name carries a generation so a renderer that caches
    // by name never shows an older picture.
    std::map<std::string, std::pair<std::string, std::shared_ptr<RuntimeSprite>>, std::less<>>
        byOwner;
    std::map<std::string, std::shared_ptr<RuntimeSprite>, std::less<>> byName;
    uint64_t generation = 0;
};

SpriteTable& Table() {
    static SpriteTable table;
    return table;
}

}  // namespace

// Drops the sprites with both maps, so pointers from FindRuntimeSprite end here, and names count
// from #1 again.
ENG_STATIC_RESET(RuntimeSprites) {
    Table() = SpriteTable();
}

// Needs x and y inside the picture, as nothing is checked. With height 4, y 0 reads stored row 3;
// red lands in the highest byte, so opaque red is 0xFF0000FF.
uint32_t Picture::PixelFromBottom(int x, int y) const {
    size_t row = static_cast<size_t>(height - 1 - y);
    const uint8_t* p =
        rgba.data() + (row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::optional<std::string> MakeSprite(const Picture& picture, Rect rect, Vec2 pivot,
                                      std::string_view owner) {
    // Fractions are cut off before the bounds check: 10.9 becomes 10.
    int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > picture.width || y + h > picture.height)
        return std::nullopt;
    auto sprite = std::make_shared<RuntimeSprite>();
    sprite->pivot = pivot;
    sprite->picture.width = w;
    sprite->picture.height = h;
    size_t rowBytes = static_cast<size_t>(w) * 4;
    sprite->picture.rgba.resize(rowBytes * static_cast<size_t>(h));
    // Rows are stored from the top; the rectangle is measured from the bottom.
    int top = picture.height - (y + h);
    // For a picture 100 high, y 10 and h 20 give top 70, so stored rows 70 to 89 are copied, still
    // top first.
    for (int r = 0; r < h; ++r) {
        size_t from = (static_cast<size_t>(top + r) * static_cast<size_t>(picture.width) +
                       static_cast<size_t>(x)) *
                      4;
        std::memcpy(sprite->picture.rgba.data() + rowBytes * static_cast<size_t>(r),
                    picture.rgba.data() + from, rowBytes);
    }
    SpriteTable& t = Table();
    std::string name = std::string(kRuntimeSpritePrefix) + std::string(owner) + "#" +
                       std::to_string(++t.generation);
    // The name is erased first because it is read from the owner's entry. This frees the old
    // sprite, so pointers to it must not be kept across a MakeSprite for the same owner.
    if (auto it = t.byOwner.find(owner); it != t.byOwner.end()) {
        t.byName.erase(it->second.first);
        t.byOwner.erase(it);
    }
    t.byOwner.emplace(std::string(owner), std::make_pair(name, sprite));
    t.byName.emplace(name, sprite);
    return name;
}

const RuntimeSprite* FindRuntimeSprite(std::string_view name) {
    auto& t = Table();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

}  // namespace eng
