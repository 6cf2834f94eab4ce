#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_text.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"

namespace eng::sdl {

// Bytes of rasterised pictures and texts a renderer keeps for frames to come, beyond those the
// frame being drawn needs: views seen lately come back without rasterising them again. About
// two full-window pictures of the default 607x1080 window: going round every view of the room
// again and again then stays within 1.2 times what one view takes (docs/performance.md).
inline constexpr size_t kPictureCacheBytes = 6u << 20;

// Draws what a world's cameras see onto an SDL renderer: cameras by depth, each clearing its
// viewport; sprites, images and texts by sorting order, then hierarchy order, as the frame
// list gathers them for every backend (draw_list.h). Pictures are
// rasterised at the size they are drawn (never with more pixels than the target has), cached,
// and evicted least recently drawn first once the cache holds more than `cacheBytes`; what the
// frame being drawn uses stays.
class SceneRenderer {
  public:
    SceneRenderer(SDL_Renderer* renderer, std::filesystem::path contentDir, TextRasterizer* text,
                  size_t cacheBytes = kPictureCacheBytes);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Gathers what the world shows on a width x height target; true when that differs from
    // the frame drawn last.
    bool Prepare(const World& world, int width, int height);
    // Draws the prepared frame (not presented) and releases the pictures it no longer uses;
    // call it before the world steps again, as the prepared frame reads the components.
    void Draw();
    // A window pixel to world units through the topmost drawing camera under it.
    std::optional<Vec2> ScreenToWorld(float px, float py) const {
        return list_.ScreenToWorld(px, py);
    }
    // A short notice drawn over everything; empty for none.
    void SetNotice(std::string text) { notice_ = std::move(text); }

    // Run-time pictures ("memory:" sprite names): gives an RGBA32 surface the renderer owns;
    // by default the engine's run-time sprites (downloaded pictures).
    std::function<SDL_Surface*(const std::string& name)> runtimePictures;

    // Drops every picture read from the content folder (they changed on disk); texts and
    // run-time pictures stay.
    void ForgetPictures();

    size_t CachedTextures() const { return textures_.size(); }
    size_t CachedBytes() const { return cachedBytes_; }
    size_t CacheBudget() const { return cacheBytes_; }
    std::vector<std::string> CachedNames() const;

  private:
    using View = DrawList::View;
    using Item = DrawList::Item;
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t drawn = 0;   // the last Draw that used it
        bool opaque = false;  // no pixel lets anything show through
    };

    void DrawItem(const View& v, const Item& it);
    void DrawPicture(const View& v, const Item& it);
    static bool ClipToView(const View& v, const Texture& t, SDL_FRect& dst, SDL_Rect& src);
    void DrawText(const View& v, const Item& it);
    void DrawNotice();
    // The natural size in pixels of a picture file, or nothing when it cannot be read.
    std::optional<SDL_Point> NaturalSize(const std::string& name);
    Texture* PictureTexture(const std::string& name, int width, int height);
    Texture* TextTexture(const std::string& text, int pixelSize, int boxWidth, TextAlign align);
    Texture* Keep(const std::string& key, SDL_Surface* surface);
    Texture* Hit(const std::string& key);
    // Evicts textures the current frame does not use, least recently drawn first, until
    // `incoming` more bytes fit in the budget (or nothing more can go).
    void MakeRoom(size_t incoming);
    void Failed(const std::string& name, const std::string& why);

    SDL_Renderer* renderer_;
    std::filesystem::path contentDir_;
    TextRasterizer* text_;
    DrawList list_;
    std::string notice_;
    std::map<std::string, Texture> textures_;
    size_t cacheBytes_;
    size_t cachedBytes_ = 0;
    uint64_t draws_ = 1;  // the Draw in progress, or the next one
    std::map<std::string, SDL_Point> naturalSizes_;
    std::set<std::string> failed_;
};

}  // namespace eng::sdl

namespace eng::sdl {

// Draws the world once onto a new width x height surface with SDL's software renderer (no
// window or display needed); null with `error` set when that fails. The caller frees it.
SDL_Surface* RenderWorld(const World& world, const std::filesystem::path& contentDir, int width,
                         int height, std::string& error);

// Writes the surface as a PNG; false with `error` set when it cannot (the file written whole or
// the failure reported: a full disk, a device, a missing folder).
bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

// Draws the world as RenderWorld does and writes it as a PNG, as SavePng does.
bool SaveScreenshot(const World& world, const std::filesystem::path& contentDir, int width,
                    int height, const std::filesystem::path& file, std::string& error);

}  // namespace eng::sdl
