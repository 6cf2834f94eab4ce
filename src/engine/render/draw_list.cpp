/*
 * Turns the world's active objects into a flat, sorted list of views and items, and maps points
 * and sizes between world units and target pixels. Gather rebuilds the list and hashes what would
 * be visible into a signature. It compares that with the signature stored by MarkDrawn, so it goes
 * on reporting a change until the caller marks the frame as drawn. The placement helpers work on
 * one view and one item, in pixels relative to that view's corner.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_order.h"
#include "engine/render/screen_layout.h"

namespace eng {

namespace {

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the raw bytes of the value, so use it only for types without padding or pointers to
    // their content; otherwise equal frames could hash differently.
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    // The length goes in first so that neighbouring strings cannot run together: "ab", "c" and
    // "a", "bc" give different input.
    void Add(const std::string& s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
};

}  // namespace

bool DrawList::Gather(const World& world, int width, int height, const std::string& notice) {
    width_ = width;
    height_ = height;
    views_.clear();
    items_.clear();
    std::vector<const Camera*> cameras;
    size_t sequence = 0;
    world.ForEachActive([&](GameObject& o) {
        bool seen = false;
        Item base{};
        // Works out the transform once per object, and only when a component draws something;
        // further items of the same object copy base.
        auto fill = [&] {
            if (seen) return;
            seen = true;
            Mat4 m = o.LocalToWorld();
            Vec3 p = m.TransformPoint({0, 0, 0});
            Vec3 ax = m.TransformVector({1, 0, 0}), ay = m.TransformVector({0, 1, 0});
            base.position = {p.x, p.y};
            // Lengths carry no sign, so mirroring is kept in angle and flipY. Scale x of -1 gives
            // ax (-1, 0) and ay (0, 1): angle 180 and a negative determinant, hence flipY, which
            // together equal a left-right mirror.
            base.scale = {std::hypot(ax.x, ax.y), std::hypot(ay.x, ay.y)};
            base.angle = std::atan2(ax.y, ax.x) / kDegToRad;
            base.flipY = ax.x * ay.y - ax.y * ay.x < 0;
        };
        // content is kept as a pointer, so pass a string that lives in the component, not a
        // temporary. The returned reference holds only until the next push, which may move the
        // items.
        auto push = [&](Kind kind, int order, const std::string& content, Color color, Vec2 size,
                        bool flipX) -> Item& {
            fill();
            Item it = base;
            it.kind = kind;
            it.order = order;
            it.content = &content;
            it.color = color;
            it.size = size;
            it.flipX = flipX;
            it.sequence = sequence++;
            items_.push_back(it);
            return items_.back();
        };
        for (auto& c : o.components()) {
            if (!c->enabled()) continue;
            const Component* comp = c.get();
            if (auto* cam = dynamic_cast<const Camera*>(comp)) {
                cameras.push_back(cam);
            } else if (auto* sr = dynamic_cast<const SpriteRenderer*>(comp)) {
                push(Kind::Sprite, sr->sortingOrder, sr->sprite, sr->color, sr->size, sr->flipX);
            } else if (auto* im = dynamic_cast<const Image*>(comp)) {
                push(Kind::Image, im->sortingOrder, im->sprite, im->color, im->size, false);
            } else if (auto* tx = dynamic_cast<const Text*>(comp)) {
                Item& it = push(Kind::Text, tx->sortingOrder, tx->text, tx->color, tx->size, false);
                it.flipY = false;
                it.fontSize = tx->fontSize;
                it.align = tx->alignment;
            }
        }
    });
    // sequence counts items in the order the world is walked, so it settles equal sorting orders.
    // Cameras of equal depth keep their walk order through the stable sort.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return DrawKey{a.order, a.sequence} < DrawKey{b.order, b.sequence};
    });
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    float fw = static_cast<float>(width), fh = static_cast<float>(height);
    // Flips y and rounds the edges instead of the size, so views that touch share an edge without
    // gap or overlap. On a 1001 pixel target, halves split at 0.5 become 0 to 501 and 501 to 1001.
    auto toPixels = [&](Rect r, View& v) {
        int x0 = static_cast<int>(std::lround(std::clamp(r.x, 0.0f, 1.0f) * fw));
        int x1 = static_cast<int>(std::lround(std::clamp(r.x + r.width, 0.0f, 1.0f) * fw));
        int y0 = static_cast<int>(std::lround(std::clamp(1 - r.y - r.height, 0.0f, 1.0f) * fh));
        int y1 = static_cast<int>(std::lround(std::clamp(1 - r.y, 0.0f, 1.0f) * fh));
        v.x = x0;
        v.y = y0;
        v.width = x1 - x0;
        v.height = y1 - y0;
    };
    for (const Camera* cam : cameras) {
        View v{};
        toPixels(cam->ScreenRect(), v);
        if (v.width <= 0 || v.height <= 0) continue;
        Vec3 p = cam->gameObject().WorldPosition();
        v.centre = {p.x, p.y};
        float ortho = cam->orthographicSize;
        float aspect = cam->aspect();
        // A camera that cannot draw still gets a view, which carries its background. Its scale
        // stays 1, which avoids dividing by a zero size or aspect.
        v.draws = cam->cullingMask != 0 && ortho > 0 && aspect > 0;
        // A view 1920 pixels high with ortho 5 gives 192 pixels per unit.
        v.sy = v.draws ? static_cast<float>(v.height) / (2 * ortho) : 1;
        v.sx = v.draws ? static_cast<float>(v.width) / (2 * ortho * aspect) : 1;
        v.clear = cam->backgroundColor;
        v.clearSolid = cam->clearSolid;
        views_.push_back(v);
    }
    // The banner's own camera, and one that only paints the bars around a fitted picture,
    // leave a scene without a camera of its own as it is: it shows the design picture,
    // letterboxed to its shape.
    bool sceneCamera = std::any_of(cameras.begin(), cameras.end(),
                                   [](const Camera* c) { return !c->bannerStrip && c->Draws(); });
    // Scaled so that kDesignWidth by kDesignHeight world units fill the view. It is added last, so
    // ScreenToWorld tries it first.
    if (!sceneCamera && width > 0 && height > 0) {
        View v{};
        toPixels(ScreenLayout::DesignArea(width, height), v);
        v.sy = static_cast<float>(v.height) / ScreenLayout::kDesignHeight;
        v.sx = static_cast<float>(v.width) / ScreenLayout::kDesignWidth;
        v.clear = {0, 0, 0, 1};
        v.clearSolid = true;
        v.draws = true;
        views_.push_back(v);
    }

    Hash h;
    h.Add(width);
    h.Add(height);
    for (auto& v : views_) {
        h.Add(v.x);
        h.Add(v.y);
        h.Add(v.width);
        h.Add(v.height);
        h.Add(v.centre);
        h.Add(v.sx);
        h.Add(v.sy);
        h.Add(v.clear);
        h.Add(v.clearSolid);
        h.Add(v.draws);
    }
    // Items are hashed in drawing order, so order and sequence themselves are left out: changing a
    // sorting order counts only if it changes what is drawn when. A new visible property must be
    // added here, or a change to it alone will not cause a redraw.
    for (auto& it : items_) {
        h.Add(it.kind);
        h.Add(*it.content);
        h.Add(it.color);
        h.Add(it.size);
        h.Add(it.position);
        h.Add(it.scale);
        h.Add(it.angle);
        h.Add(it.flipX);
        h.Add(it.flipY);
        h.Add(it.fontSize);
        h.Add(it.align);
    }
    // The notice is not stored, only hashed, so that a new text counts as a change; drawing it is
    // up to the caller.
    h.Add(notice);
    signature_ = h.h;
    return signature_ != drawnSignature_;
}

// Goes backwards because later views lie on top. Edges are inclusive, so a pixel on a shared edge
// belongs to the later view. At 192 pixels per unit, the top of a 1920 pixel view lies 960 / 192 =
// 5 units above its centre. Gives nullopt when no drawing view is hit.
std::optional<Vec2> DrawList::ScreenToWorld(float px, float py) const {
    for (auto v = views_.rbegin(); v != views_.rend(); ++v) {
        if (!v->draws) continue;
        float lx = px - static_cast<float>(v->x), ly = py - static_cast<float>(v->y);
        if (lx < 0 || ly < 0 || lx > static_cast<float>(v->width) ||
            ly > static_cast<float>(v->height))
            continue;
        return Vec2{v->centre.x + (lx - static_cast<float>(v->width) / 2) / v->sx,
                    v->centre.y - (ly - static_cast<float>(v->height) / 2) / v->sy};
    }
    return std::nullopt;
}

Vec2 DrawList::Centre(const View& v, const Item& it) {
    return {static_cast<float>(v.width) / 2 + (it.position.x - v.centre.x) * v.sx,
            static_cast<float>(v.height) / 2 - (it.position.y - v.centre.y) * v.sy};
}

// If either side of the item's size is zero or less, both come from the picture: 256 x 128 pixels
// become 2.56 x 1.28 units, then scale by the object and the view.
DrawList::Placement DrawList::PlacePicture(const View& v, const Item& it, Vec2 natural) {
    Vec2 units = it.size;
    if (units.x <= 0 || units.y <= 0)
        units = {natural.x / kPixelsPerUnit, natural.y / kPixelsPerUnit};
    Vec2 c = Centre(v, it);
    return {c.x, c.y, units.x * it.scale.x * v.sx, units.y * it.scale.y * v.sy};
}

// Font size counts in the same 100 pixels per unit as pictures: size 50 at scale 1 and 192 pixels
// per unit gives 96.
int DrawList::TextPixels(const View& v, const Item& it) {
    return static_cast<int>(
        std::lround(static_cast<float>(it.fontSize) * it.scale.y * v.sy / kPixelsPerUnit));
}

int DrawList::TextBox(const View& v, const Item& it) {
    return it.size.x > 0 ? static_cast<int>(std::lround(it.size.x * it.scale.x * v.sx)) : 0;
}

}  // namespace eng
