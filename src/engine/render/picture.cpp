#include "engine/render/picture.h"

#include <SDL.h>
#include <SDL_image.h>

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

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

ENG_STATIC_RESET(RuntimeSprites) {
    Table() = SpriteTable();
}

uint32_t Picture::PixelFromBottom(int x, int y) const {
    size_t row = static_cast<size_t>(height - 1 - y);
    const uint8_t* p =
        rgba.data() + (row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

std::optional<Picture> DecodePng(std::string_view bytes, std::string& error, PictureLimit limit) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // Signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || std::memcmp(b, kSignature, 8) != 0 ||
        std::memcmp(b + 12, "IHDR", 4) != 0) {
        error = "not a PNG picture";
        return std::nullopt;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "PNG picture is too large";
        return std::nullopt;
    }
    uint32_t w = BigEndian32(b + 16), h = BigEndian32(b + 20);
    if (w == 0 || h == 0 || uint64_t{w} * uint64_t{h} > static_cast<uint64_t>(kMaxPicturePixels) ||
        w > static_cast<uint32_t>(std::max(limit.width, 0)) ||
        h > static_cast<uint32_t>(std::max(limit.height, 0))) {
        error = "PNG picture of " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels is not accepted (at most " + std::to_string(limit.width) + " x " +
                std::to_string(limit.height) + ")";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!loaded) {
        error = std::string("PNG picture does not decode: ") + IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("PNG picture cannot be converted: ") + SDL_GetError();
        return std::nullopt;
    }
    Picture pic;
    pic.width = rgba->w;
    pic.height = rgba->h;
    size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    pic.rgba.resize(rowBytes * static_cast<size_t>(rgba->h));
    bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    if (locked) {
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(pic.rgba.data() + rowBytes * static_cast<size_t>(y),
                        static_cast<const uint8_t*>(rgba->pixels) +
                            static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                        rowBytes);
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (!locked) {
        error = "PNG picture cannot be read";
        return std::nullopt;
    }
    return pic;
}

std::optional<std::string> MakeSprite(const Picture& picture, Rect rect, Vec2 pivot,
                                      std::string_view owner) {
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
