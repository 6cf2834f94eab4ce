/*
 * Draws a world through an SDL renderer and keeps the textures it makes in a cache limited by
 * bytes. Prepare gathers the draw list, and Draw then paints it view by view; each item takes the
 * picture or the text path, which looks in the cache before it loads or rasterises. draws_ numbers
 * the frames and stamps every texture used, so MakeRoom can tell what the current frame still
 * needs. Pictures that fail are remembered until ForgetPictures. The functions at the end run the
 * same drawing off screen, into a surface that can be saved as PNG.
 */
#include "engine/backend/sdl/scene_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/platform/output_file.h"
#include "engine/render/picture.h"
#include "engine/render/svg_subset.h"

namespace eng::sdl {

namespace {

// Bounds each side of an SVG raster in DrawPicture and is also the limit handed to the PNG reader.
constexpr int kMaxRaster = 4096;
constexpr std::string_view kMemoryPrefix = "memory:";

// The name must be longer than the ending itself, and only all-lower or all-upper case counts.
bool IsSvg(const std::string& name) {
    return name.size() > 4 && (name.compare(name.size() - 4, 4, ".svg") == 0 ||
                               name.compare(name.size() - 4, 4, ".SVG") == 0);
}

// Width and height of an SVG's root element, from its attributes or its viewBox.
std::optional<SDL_Point> SvgSize(const std::string& text) {
    size_t at = text.find("<svg");
    if (at == std::string::npos) return std::nullopt;
    size_t end = text.find('>', at);
    // If the tag is never closed, at most 4096 characters are searched.
    std::string tag = text.substr(at, end == std::string::npos ? 4096 : end - at);
    auto attr = [&](const char* name) -> std::optional<double> {
        // The leading space keeps "width" from matching inside "stroke-width". Only bare numbers
        // and px are accepted, so "100%" or "10mm" counts as not given and the viewBox decides.
        std::regex re(std::string("\\s") + name + "\\s*=\\s*[\"']\\s*([0-9.]+)\\s*(px)?\\s*[\"']");
        std::smatch m;
        if (!std::regex_search(tag, m, re)) return std::nullopt;
        return std::stod(m[1].str());
    };
    auto w = attr("width"), h = attr("height");
    // Both sides must be given and positive; a lone width falls through to the viewBox, where "0 0
    // 64 32" gives 64 by 32.
    if (w && h && *w > 0 && *h > 0)
        return SDL_Point{static_cast<int>(std::lround(*w)), static_cast<int>(std::lround(*h))};
    std::regex vb("viewBox\\s*=\\s*[\"']\\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+)");
    std::smatch m;
    if (std::regex_search(tag, m, vb)) {
        double vw = std::stod(m[1].str()), vh = std::stod(m[2].str());
        if (vw > 0 && vh > 0)
            return SDL_Point{static_cast<int>(std::lround(vw)), static_cast<int>(std::lround(vh))};
    }
    return std::nullopt;
}

// Adding a half rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes 255.5,
// cut to 255. The clamp keeps colours outside 0 to 1 from wrapping round.
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Surface* PictureSurface(const eng::Picture& p) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    size_t row = static_cast<size_t>(p.width) * 4;
    // Copied row by row because the surface's pitch may be wider than the tightly packed rows of
    // the picture.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                    p.rgba.data() + static_cast<size_t>(y) * row, row);
    return s;
}

// Downloaded pictures (the more-apps banner) live in memory as run-time sprites.
SDL_Surface* RuntimePictureSurface(const std::string& name) {
    const eng::RuntimeSprite* sprite = eng::FindRuntimeSprite(name);
    return sprite ? PictureSurface(sprite->picture) : nullptr;
}

}  // namespace

// The renderer and the text rasterizer are borrowed. This object must go before the renderer does,
// as its destructor still destroys textures made with it. A null rasterizer is allowed and leaves
// all text out.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::filesystem::path contentDir,
                             TextRasterizer* text, size_t cacheBytes)
    : runtimePictures(RuntimePictureSurface),
      renderer_(renderer),
      contentDir_(std::move(contentDir)),
      text_(text),
      cacheBytes_(cacheBytes) {}

SceneRenderer::~SceneRenderer() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

namespace {
// Counts four bytes a pixel whatever the surface's format. Adding and dropping a texture must use
// this same sum, or cachedBytes_ would drift from what the cache holds.
size_t TextureBytes(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

bool Opaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    // Pixels that cannot be read directly as 32-bit words count as not opaque. That answer costs
    // only a blend, while a wrong "opaque" would lose the transparency.
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                            static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & s->format->Amask) != s->format->Amask) return false;
    }
    return true;
}
}  // namespace

// These are whole cache keys, with their kind and size, such as "picture moth.svg 64x64", not bare
// picture names.
std::vector<std::string> SceneRenderer::CachedNames() const {
    std::vector<std::string> out;
    for (auto& [key, t] : textures_)
        out.push_back(key);
    return out;
}

bool SceneRenderer::Prepare(const World& world, int width, int height) {
    return list_.Gather(world, width, height, notice_);
}

void SceneRenderer::Draw() {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clears the whole target, so places that no view covers turn black instead of keeping the
    // last frame.
    SDL_RenderClear(renderer_);
    for (auto& v : list_.views()) {
        SDL_Rect pixels{v.x, v.y, v.width, v.height};
        SDL_RenderSetViewport(renderer_, &pixels);
        // SDL takes the clip rectangle relative to the viewport, hence the origin at 0,0 and not
        // at the view's own corner.
        SDL_Rect local{0, 0, v.width, v.height};
        SDL_RenderSetClipRect(renderer_, &local);
        if (v.clearSolid) {
            // SDL_RenderClear ignores the viewport and would wipe the views drawn before, so a
            // view's own colour is filled in as a rectangle.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, Channel(v.clear.r), Channel(v.clear.g),
                                   Channel(v.clear.b), 255);
            SDL_RenderFillRect(renderer_, &local);
        }
        // A view that draws no items has still had its colour filled in above.
        if (!v.draws) continue;
        for (auto& it : list_.items())
            DrawItem(v, it);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    // Comes after the viewport is reset, so the notice is placed in pixels of the whole target and
    // lies over every view.
    DrawNotice();
    // Must run before draws_ goes up: textures used in this frame still carry the current number
    // and are spared, while after the step they would count as old.
    MakeRoom(0);
    ++draws_;
    list_.MarkDrawn();
}

void SceneRenderer::DrawItem(const View& v, const Item& it) {
    // A fully transparent item is left out here, before anything is loaded for it.
    if (it.color.a <= 0) return;
    if (it.kind == DrawList::Kind::Text)
        DrawText(v, it);
    else
        DrawPicture(v, it);
}

void SceneRenderer::DrawPicture(const View& v, const Item& it) {
    const std::string& name = *it.content;
    if (name.empty()) return;
    bool memory = name.rfind(kMemoryPrefix, 0) == 0;
    // A picture that cannot be read takes one world unit each way (its magenta box).
    Vec2 natural{DrawList::kPixelsPerUnit, DrawList::kPixelsPerUnit};
    // NaturalSize may have to read a file, so it is asked only when the item leaves a side unset,
    // and not for a picture already known to fail.
    if (it.size.x <= 0 || it.size.y <= 0) {
        std::optional<SDL_Point> n = failed_.count(name) ? std::nullopt : NaturalSize(name);
        if (n) natural = {static_cast<float>(n->x), static_cast<float>(n->y)};
    }
    DrawList::Placement p = DrawList::PlacePicture(v, it, natural);
    float pw = p.width, ph = p.height, cx = p.cx, cy = p.cy;
    if (pw < 0.5f || ph < 0.5f) return;
    // Off the viewport (whatever the rotation): not drawn, not loaded.
    float radius = std::hypot(pw, ph) / 2;
    // Half the diagonal reaches every corner at any angle. A picture of 300 by 400 pixels has a
    // radius of 250: centred at x = -260 it is skipped, at -240 it goes on.
    if (cx + radius < 0 || cy + radius < 0 || cx - radius > static_cast<float>(v.width) ||
        cy - radius > static_cast<float>(v.height))
        return;
    SDL_FRect dst{cx - pw / 2, cy - ph / 2, pw, ph};
    Texture* t = nullptr;
    if (!failed_.count(name)) {
        int rw = 0, rh = 0;
        // Only SVG files are asked for at a given size. For everything else rw and rh stay 0, so
        // one texture serves every size it is drawn at.
        if (IsSvg(name) && !memory) {
            // A picture drawn larger than the whole target is mostly off it: it is rasterised
            // with as many pixels as the target has and stretched, rather than at a size that
            // could take tens of megabytes for one frame.
            float rwf = std::round(pw), rhf = std::round(ph);
            float target = static_cast<float>(list_.width()) * static_cast<float>(list_.height());
            if (target > 0 && rwf * rhf > target) {
                // The root of the area ratio shrinks both sides alike. On a target of 1000 by
                // 1000, a picture of 4000 by 1000 has four times the pixels, so k is 0.5 and it is
                // rasterised at 2000 by 500; dst keeps the full size and stretches it.
                float k = std::sqrt(target / (rwf * rhf));
                rwf = std::floor(rwf * k);
                rhf = std::floor(rhf * k);
            }
            // A thin picture can be floored to 0, and PictureTexture reads a width of 0 as "no
            // size given", so each side is at least 1.
            rw = std::clamp(static_cast<int>(rwf), 1, kMaxRaster);
            rh = std::clamp(static_cast<int>(rhf), 1, kMaxRaster);
        }
        t = PictureTexture(name, rw, rh);
    }
    if (!t) {
        // The box also stands for a run-time picture that is not there yet. PictureTexture does
        // not mark that one as failed, so it is asked for again at the next draw.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 255);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    // An opaque picture drawn upright covers what lies below whatever the blending, and a
    // plain copy is several times cheaper than a blend in the software renderer.
    bool cover = t->opaque && it.color.a >= 1 && it.angle == 0;
    SDL_SetTextureBlendMode(t->texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Blend mode, tint and alpha belong to the cached texture and outlast the draw. Each item has
    // to set them all, or it would show with those of the item before.
    SDL_SetTextureColorMod(t->texture, Channel(it.color.r), Channel(it.color.g),
                           Channel(it.color.b));
    SDL_SetTextureAlphaMod(t->texture, Channel(it.color.a));
    int flip = (it.flipX ? SDL_FLIP_HORIZONTAL : 0) | (it.flipY ? SDL_FLIP_VERTICAL : 0);
    // The software renderer's turning copy goes through scratch pictures; an upright picture
    // needs none.
    if (it.angle == 0 && flip == 0) {
        // Rasterised at the drawn size: copied pixel for pixel, as a scaled copy in the
        // software renderer stretches through a scratch picture of the drawn size each frame.
        if (std::abs(dst.w - static_cast<float>(t->width)) < 1 &&
            std::abs(dst.h - static_cast<float>(t->height)) < 1)
            dst = {std::round(cx - static_cast<float>(t->width) / 2),
                   std::round(cy - static_cast<float>(t->height) / 2), static_cast<float>(t->width),
                   static_cast<float>(t->height)};
        // By now a texture less than a pixel off the wanted size has set dst to its own size on
        // whole pixels: a width of 100.4 with a texture 100 wide is copied as 100. src starts as
        // the whole texture and ClipToView may narrow it.
        SDL_Rect src{0, 0, t->width, t->height};
        if (!ClipToView(v, *t, dst, src)) return;
        SDL_RenderCopyF(renderer_, t->texture, &src, &dst);
    } else
        SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, -static_cast<double>(it.angle),
                          nullptr, static_cast<SDL_RendererFlip>(flip));
}

// SDL's software scaled copy reads outside its source when a large picture lies mostly off
// the target (a stage backdrop seen through the room's camera crashed it), so only the source
// pixels that can show inside the view are handed over, at the same scale.
bool SceneRenderer::ClipToView(const View& v, const Texture& t, SDL_FRect& dst, SDL_Rect& src) {
    float vw = static_cast<float>(v.width), vh = static_cast<float>(v.height);
    // A picture wholly inside the view keeps dst and src as they came.
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= vw && dst.y + dst.h <= vh) return true;
    float x0 = std::max(dst.x, 0.0f), y0 = std::max(dst.y, 0.0f);
    float x1 = std::min(dst.x + dst.w, vw), y1 = std::min(dst.y + dst.h, vh);
    // False tells the caller that nothing can show and the copy is to be skipped.
    if (x1 <= x0 || y1 <= y0 || t.width <= 0 || t.height <= 0) return false;
    // Target pixels per source pixel. The new dst is built from these and whole source pixels, so
    // a clipped picture keeps its scale and does not shift as it moves across the edge.
    float kx = dst.w / static_cast<float>(t.width), ky = dst.h / static_cast<float>(t.height);
    auto first = [](float from, float k, int n) {
        // Rounds outward, down here and up in last, so a source pixel that is partly visible is
        // kept. The clamps hold the result inside the texture when float division lands just past
        // an end.
        return std::clamp(static_cast<int>(std::floor(from / k)), 0, n - 1);
    };
    auto last = [](float to, float k, int n) {
        return std::clamp(static_cast<int>(std::ceil(to / k)), 1, n);
    };
    // With a texture 100 wide drawn 400 wide at x = -150 in a view 200 wide, kx is 4 and the
    // visible part runs from 150 to 350 within dst. That gives source pixels 37 up to 88, and dst
    // becomes x = -2, width 204. The small overhang is cut by the clip rectangle. At least one
    // source pixel is left on each axis.
    int sx0 = first(x0 - dst.x, kx, t.width),
        sx1 = std::max(last(x1 - dst.x, kx, t.width), sx0 + 1);
    int sy0 = first(y0 - dst.y, ky, t.height),
        sy1 = std::max(last(y1 - dst.y, ky, t.height), sy0 + 1);
    src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
    dst = {dst.x + static_cast<float>(sx0) * kx, dst.y + static_cast<float>(sy0) * ky,
           static_cast<float>(sx1 - sx0) * kx, static_cast<float>(sy1 - sy0) * ky};
    return true;
}

void SceneRenderer::DrawText(const View& v, const Item& it) {
    const std::string& text = *it.content;
    if (text.empty() || !text_) return;
    int px = DrawList::TextPixels(v, it);
    // Text smaller than one pixel is not rendered at all.
    if (px < 1) return;
    int box = DrawList::TextBox(v, it);
    Texture* t = TextTexture(text, px, box, it.align);
    if (!t) return;
    auto [cx, cy] = DrawList::Centre(v, it);
    float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    // With a box the texture is centred on the item, as the alignment was already given to Render
    // together with the box. Without one the alignment sets the edge: for cx = 100 and a width of
    // 40, left starts at 100, centre at 80 and right at 60.
    float left = box > 0 || it.align == TextAlign::Center ? cx - w / 2
                 : it.align == TextAlign::Left            ? cx
                                                          : cx - w;
    SDL_FRect dst{left, cy - h / 2, w, h};
    // SDL measures the pivot from the corner of dst, so this puts it back on the item's own
    // position; left-aligned text without a box turns about its left edge. The angle is negated
    // below because SDL turns clockwise for positive degrees.
    SDL_FPoint pivot{cx - left, h / 2};
    SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t->texture, Channel(it.color.r), Channel(it.color.g),
                           Channel(it.color.b));
    SDL_SetTextureAlphaMod(t->texture, Channel(it.color.a));
    if (it.angle == 0)
        SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, -static_cast<double>(it.angle),
                          &pivot, SDL_FLIP_NONE);
}

void SceneRenderer::DrawNotice() {
    int w = list_.width(), h = list_.height();
    if (notice_.empty() || !text_ || w <= 0 || h <= 0) return;
    // A target 1920 high gives letters of 48 pixels; below 480 the minimum of 12 takes over. The
    // text may take up to eight tenths of the width.
    int px = std::max(12, h / 40);
    Texture* t = TextTexture(notice_, px, w * 8 / 10, TextAlign::Center);
    if (!t) return;
    int pad = px / 2;
    // The box is the text plus the padding on every side, centred across the target and at 85
    // percent of its height: 1632 on a target 1920 high.
    SDL_Rect box{(w - t->width) / 2 - pad, h * 85 / 100 - t->height / 2 - pad, t->width + 2 * pad,
                 t->height + 2 * pad};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 20, 20, 28, 220);
    SDL_RenderFillRect(renderer_, &box);
    SDL_Rect dst{box.x + pad, box.y + pad, t->width, t->height};
    SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t->texture, 255);
    SDL_RenderCopy(renderer_, t->texture, nullptr, &dst);
}

void SceneRenderer::Failed(const std::string& name, const std::string& why) {
    // insert reports true only for a new name, so a picture that is drawn every frame is logged
    // once and not every time.
    if (failed_.insert(name).second) LogError("Cannot load picture " + name + ": " + why);
}

std::optional<SDL_Point> SceneRenderer::NaturalSize(const std::string& name) {
    if (auto it = naturalSizes_.find(name); it != naturalSizes_.end()) return it->second;
    std::optional<SDL_Point> size;
    if (IsSvg(name) && name.rfind(kMemoryPrefix, 0) != 0) {
        std::string text, error;
        if (!ReadContentFile(contentDir_, name, FileCaps::kPicture, text, error)) {
            Failed(name, error);
            return std::nullopt;
        }
        // Later calls are answered from naturalSizes_ above, so this warning does not come back
        // with every frame.
        if (std::string dropped = SvgNotDrawnText(text); !dropped.empty())
            LogWarning("Picture " + name + ": " + dropped);
        // Only the start of the file is searched for the root element, which keeps the cost of a
        // large picture down.
        size = SvgSize(text.substr(0, 8192));
        if (!size) {
            // No declared size: rasterise once at whatever size the file implies.
            SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
            SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, 0, 0) : nullptr;
            if (rw) SDL_RWclose(rw);
            if (s && s->w > 0 && s->h > 0) size = SDL_Point{s->w, s->h};
            if (s) SDL_FreeSurface(s);
            if (!size) {
                Failed(name, "not a valid SVG picture");
                return std::nullopt;
            }
        }
    } else {
        // The texture is stored under a key without a size, the same one DrawPicture asks for
        // next, so the file is not read twice.
        Texture* t = PictureTexture(name, 0, 0);
        if (!t) return std::nullopt;
        size = SDL_Point{t->width, t->height};
    }
    naturalSizes_[name] = *size;
    return size;
}

// Drops what came from picture files so that it is read afresh, and gives failed names another
// try. Text and run-time pictures keep their textures. Pointers from PictureTexture must not be
// held across this call.
void SceneRenderer::ForgetPictures() {
    const std::string prefix = "picture ";
    for (auto it = textures_.begin(); it != textures_.end();) {
        const std::string& key = it->first;
        bool file = key.rfind(prefix, 0) == 0 &&
                    key.compare(prefix.size(), kMemoryPrefix.size(), kMemoryPrefix) != 0;
        if (!file) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        // The size must be taken off before erase, which ends the entry and hands back the next
        // one; the loop has no step of its own.
        cachedBytes_ -= TextureBytes(it->second.width, it->second.height);
        it = textures_.erase(it);
    }
    naturalSizes_.clear();
    failed_.clear();
}

// Finding a texture also stamps it with the current frame, which keeps MakeRoom from dropping it
// while the caller still holds the pointer.
SceneRenderer::Texture* SceneRenderer::Hit(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    it->second.drawn = draws_;
    return &it->second;
}

void SceneRenderer::MakeRoom(size_t incoming) {
    // Drops the least recently drawn textures until the new one fits: with a limit of 100 MB, 90
    // held and 20 coming in, it goes on until at most 80 are left.
    while (cachedBytes_ + incoming > cacheBytes_) {
        auto oldest = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it)
            if (it->second.drawn < draws_ &&
                (oldest == textures_.end() || it->second.drawn < oldest->second.drawn))
                oldest = it;
        // The limit gives way here: a frame that needs more than cacheBytes_ goes over it rather
        // than lose a texture it is drawing with.
        if (oldest == textures_.end()) return;  // all in use by this frame
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        cachedBytes_ -= TextureBytes(oldest->second.width, oldest->second.height);
        textures_.erase(oldest);
    }
}

// Takes the surface over and frees it whether or not a texture comes of it, so callers must not
// touch it afterwards. Both callers get here only after Hit has missed; otherwise the assignment
// at the end would overwrite a live texture and count its bytes twice.
SceneRenderer::Texture* SceneRenderer::Keep(const std::string& key, SDL_Surface* surface) {
    size_t bytes = TextureBytes(surface->w, surface->h);
    MakeRoom(bytes);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    Texture t;
    t.texture = tex;
    t.width = surface->w;
    t.height = surface->h;
    t.drawn = draws_;
    // Has to look at the pixels before the surface is freed on the next line.
    t.opaque = Opaque(surface);
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    // Counted only once the texture exists, so a failed one leaves the total as it was.
    cachedBytes_ += bytes;
    return &(textures_[key] = t);
}

SceneRenderer::Texture* SceneRenderer::PictureTexture(const std::string& name, int width,
                                                      int height) {
    // An SVG gets one entry for each size, such as "picture moth.svg 120x80"; sizes no longer
    // drawn leave through MakeRoom. ForgetPictures relies on this prefix to tell pictures from
    // text.
    std::string key = "picture " + name;
    if (width > 0) key += " " + std::to_string(width) + "x" + std::to_string(height);
    if (Texture* t = Hit(key)) return t;
    if (failed_.count(name)) return nullptr;
    SDL_Surface* s = nullptr;
    if (name.rfind(kMemoryPrefix, 0) == 0) {
        s = runtimePictures ? runtimePictures(name) : nullptr;
        // A run-time picture may appear later (a download), so it is not marked failed.
        if (!s) return nullptr;
    } else {
        std::string bytes, error;
        if (!ReadContentFile(contentDir_, name, FileCaps::kPicture, bytes, error)) {
            Failed(name, error);
            return nullptr;
        }
        // Goes by the signature in the bytes and not by the name, so a PNG with another ending
        // takes this path too.
        if (!IsSvg(name) && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
            // The engine's PNG reader, as for downloads: SDL_image's loops forever on some
            // damaged files.
            std::string why;
            auto pic = DecodePng(bytes, why, PictureLimit{kMaxRaster, kMaxRaster});
            if (!pic) {
                Failed(name, why);
                return nullptr;
            }
            s = PictureSurface(*pic);
        } else {
            // The stream reads straight from bytes without a copy, so bytes must stay unchanged
            // until the stream is closed.
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            if (IsSvg(name))
                s = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
            else
                s = rw ? IMG_Load_RW(rw, 0) : nullptr;
            // Neither loader closes the stream (the 0 tells IMG_Load_RW to leave it open), so it
            // is closed here whether or not a picture came out.
            if (rw) SDL_RWclose(rw);
        }
        if (!s || s->w <= 0 || s->h <= 0) {
            if (s) SDL_FreeSurface(s);
            Failed(name, IsSvg(name) ? "not a valid SVG picture" : IMG_GetError());
            return nullptr;
        }
    }
    Texture* t = Keep(key, s);
    // Here a run-time picture can be marked as failed as well: its pixels were there, but no
    // texture could be made of them.
    if (!t) Failed(name, SDL_GetError());
    return t;
}

SceneRenderer::Texture* SceneRenderer::TextTexture(const std::string& text, int pixelSize,
                                                   int boxWidth, TextAlign align) {
    // The text comes last, so spaces and digits in it cannot be mistaken for the fields before it.
    // Colour is left out because it is applied when drawing, and one texture serves every tint.
    std::string key = "text " + std::to_string(pixelSize) + " " + std::to_string(boxWidth) + " " +
                      std::to_string(static_cast<int>(align)) + " " + text;
    if (Texture* t = Hit(key)) return t;
    SDL_Surface* s = text_->Render(text, pixelSize, boxWidth, align);
    return s ? Keep(key, s) : nullptr;
}

}  // namespace eng::sdl

namespace eng::sdl {

SDL_Surface* RenderWorld(const World& world, const std::filesystem::path& contentDir, int width,
                         int height, std::string& error) {
    // At the upper limit of 8192 by 8192 the target alone takes 256 MiB at four bytes a pixel.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error = "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels cannot be drawn";
        return nullptr;
    }
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) {
        error = SDL_GetError();
        return nullptr;
    }
    // This renderer draws into target but does not own it, so every way out has to free or hand
    // over the surface separately.
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    if (!r) {
        error = SDL_GetError();
        SDL_FreeSurface(target);
        return nullptr;
    }
    {
        std::string fontError;
        TextRasterizer text(FindFonts(fontError));
        // Missing fonts are logged but do not stop the picture from being made.
        if (!text.ok()) LogError("Text: " + fontError);
        SceneRenderer scene(r, contentDir, &text);
        // The result is not needed: a single picture is drawn in any case.
        scene.Prepare(world, width, height);
        scene.Draw();
        // SDL may queue its draw calls; this carries them out, so target holds the finished
        // picture.
        SDL_RenderFlush(r);
    }
    // By now the block above has ended and the scene has destroyed its textures, which needed the
    // renderer alive. The caller owns target and frees it, as SaveScreenshot does.
    SDL_DestroyRenderer(r);
    return target;
}

namespace {

// An SDL stream that only appends to a string: the picture is encoded whole in memory, and
// only then written to its file, where every failure is seen.
SDL_RWops* MemoryWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // Only the address is kept, so the string must outlive the stream.
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of items written, not of bytes; the full count means success.
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        // Closing frees the stream alone; the string and what was written to it stay with the
        // caller.
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
    std::string bytes;
    SDL_RWops* out = MemoryWriter(bytes);
    // The 1 has SDL_image close the stream when it is done. An empty result counts as a failure
    // too, and the file is not touched until the encoding has succeeded.
    if (!out || IMG_SavePNG_RW(surface, out, 1) != 0 || bytes.empty()) {
        error = "cannot encode the picture for " + file.string() + ": " + IMG_GetError();
        return false;
    }
    return WriteOutputFile(file, bytes, error);
}

bool SaveScreenshot(const World& world, const std::filesystem::path& contentDir, int width,
                    int height, const std::filesystem::path& file, std::string& error) {
    SDL_Surface* shot = RenderWorld(world, contentDir, width, height, error);
    if (!shot) {
        // RenderWorld has put its reason in error, which becomes the end of the longer message.
        error = "cannot draw the screenshot " + file.string() + ": " + error;
        return false;
    }
    // The result is kept so that the surface is freed whether or not saving worked.
    const bool ok = SavePng(shot, file, error);
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace eng::sdl
