/*
 * Decides which object a click lands on and converts points between world, screen and design
 * picture. CollidersAt works out what the active objects and their subtrees draw, then sorts the
 * colliders holding a point by that. The two conversions go through the cameras from the top one
 * down, and use the design picture when the scene has no drawing camera of its own. FindTapPoint
 * chains them: world point to pixel, pixel back to world, then CollidersAt. Nothing is kept
 * between calls.
 */
#include "engine/render/draw_order.h"

#include <algorithm>
#include <cmath>

#include "engine/input/collider.h"
#include "engine/platform/platform.h"
#include "engine/render/screen_layout.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"

namespace eng {

std::optional<int> SortingOrderOf(const Component& c) {
    if (auto* sr = dynamic_cast<const SpriteRenderer*>(&c)) return sr->sortingOrder;
    if (auto* im = dynamic_cast<const Image*>(&c)) return im->sortingOrder;
    if (auto* tx = dynamic_cast<const Text*>(&c)) return tx->sortingOrder;
    return std::nullopt;
}

// Looks only at the component itself, not at whether its object is active. CollidersAt reads
// SortingOrderOf without a check after a true result, so a new drawable type has to go into both
// functions.
bool DrawsVisibly(const Component& c) {
    if (!c.enabled() || c.removed()) return false;
    if (auto* sr = dynamic_cast<const SpriteRenderer*>(&c))
        return !sr->sprite.empty() && sr->color.a > 0;
    if (auto* im = dynamic_cast<const Image*>(&c)) return !im->sprite.empty() && im->color.a > 0;
    if (auto* tx = dynamic_cast<const Text*>(&c)) return !tx->text.empty() && tx->color.a > 0;
    return false;
}

namespace {

void Raise(std::optional<DrawKey>& top, const std::optional<DrawKey>& k) {
    if (k && (!top || *top < *k)) top = k;
}

// The first enabled collider in component order stands for the whole object; CollidersAt and
// FindTapPoint do not test a second one.
const Collider* EnabledCollider(const GameObject& o) {
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<const Collider*>(c.get());
            col && col->enabled() && !c->removed())
            return col;
    return nullptr;
}

Vec2 ScreenSize(const World& w) {
    if (!w.hasPlatform()) return {1080, 1920};
    return {static_cast<float>(w.platform().ScreenWidth()),
            static_cast<float>(w.platform().ScreenHeight())};
}

// Cameras from the one drawn last to the one drawn first; `any` tells whether the scene has
// a camera of its own.
std::vector<const Camera*> CamerasTopFirst(const World& w, bool& any) {
    std::vector<const Camera*> cams;
    w.ForEachActive([&](GameObject& o) {
        for (auto& c : o.components())
            if (auto* cam = dynamic_cast<const Camera*>(c.get());
                cam && cam->enabled() && !c->removed())
                cams.push_back(cam);
    });
    // The banner's own camera, and one that only paints the bars around a fitted picture,
    // leave a scene without a camera of its own as it is.
    any = std::any_of(cams.begin(), cams.end(),
                      [](const Camera* c) { return !c->bannerStrip && c->Draws(); });
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Sorting upwards and then reversing puts the later of two cameras with equal depth first: A
    // 0, B 1, C 0 sort to A, C, B and come out as B, C, A.
    std::reverse(cams.begin(), cams.end());
    return cams;
}

// A viewport in screen pixels, y downwards: left, top, width, height.
struct PixelRect {
    float x, y, w, h;
    bool Holds(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h; }
};

// Flips from the lower-left origin of viewports to the top-left origin of pixels: on a 1080 x 1920
// screen {0, 0.1, 1, 0.9} becomes y 0 and height 1728, leaving the lowest 192 rows free.
PixelRect Pixels(Rect r, Vec2 screen) {
    return {r.x * screen.x, (1 - r.y - r.height) * screen.y, r.width * screen.x,
            r.height * screen.y};
}

// Where the design picture lies on the screen when the scene has no camera of its own.
PixelRect DesignPixels(Vec2 screen) {
    return Pixels(ScreenLayout::DesignArea(static_cast<int>(screen.x), static_cast<int>(screen.y)),
                  screen);
}

}  // namespace

std::vector<PickCandidate> CollidersAt(const World& world, Vec2 p) {
    std::vector<GameObject*> objs;
    world.ForEachActive([&](GameObject& o) { objs.push_back(&o); });
    size_t n = objs.size();
    constexpr size_t kNone = static_cast<size_t>(-1);
    // Per object: the topmost of its own pictures, the topmost and the first in its subtree.
    std::vector<std::optional<DrawKey>> own(n), below(n), first(n);
    std::vector<uint64_t> start(n);
    std::vector<size_t> parent(n, kNone);
    std::vector<size_t> open;
    uint64_t seq = 0;
    // Ends the subtree on top of the stack and folds it into its parent. `below` leaves out an
    // object's own pictures, while `first` includes them.
    auto close = [&] {
        size_t j = open.back();
        open.pop_back();
        if (open.empty()) return;
        size_t up = open.back();
        Raise(below[up], own[j]);
        Raise(below[up], below[j]);
        if (!first[up] || (first[j] && first[j]->sequence < first[up]->sequence))
            first[up] = first[j];
    };
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = objs[i];
        // `open` is the path from a root to the previous object. This needs parents to be visited
        // before their children and each subtree in one run; otherwise pictures would count for
        // the wrong ancestors.
        while (!open.empty() && objs[open.back()] != o->parent())
            close();
        if (!open.empty()) parent[i] = open.back();
        start[i] = seq + 1;
        for (auto& c : o->components()) {
            // Invisible components take a number too, so start[i] is the number of the object's
            // first component: after one with components 1 and 2, the next object starts at 3.
            ++seq;
            if (!DrawsVisibly(*c)) continue;
            DrawKey k{*SortingOrderOf(*c), seq};
            Raise(own[i], k);
            if (!first[i]) first[i] = k;
        }
        open.push_back(i);
    }
    while (!open.empty())
        close();

    // A hot-spot lies on what its view or panel draws first (its background, or the panel's
    // own picture), at its own place in the hierarchy among what is drawn at that order.
    auto hotSpotOrder = [&](size_t i) {
        // A picture that comes after the hot-spot is not its background, so the search then goes
        // one level up: for start 7, a first picture at sequence 3 gives its order, one at 9 does
        // not. `first` is complete only once all subtrees are closed.
        for (size_t a = parent[i]; a != kNone; a = parent[a]) {
            if (own[a]) return own[a]->order;
            if (first[a] && first[a]->sequence < start[i]) return first[a]->order;
        }
        return 0;
    };
    std::vector<PickCandidate> out;
    for (size_t i = 0; i < n; ++i) {
        const Collider* col = EnabledCollider(*objs[i]);
        if (!col || !col->Contains(p)) continue;
        // An object's own picture decides even when a child is drawn higher: own order 1 with a
        // child at 4 stands at 1.
        DrawKey k = own[i] ? *own[i] : below[i] ? *below[i] : DrawKey{hotSpotOrder(i), start[i]};
        out.push_back({objs[i], k});
    }
    // Highest key first. A parent that draws nothing shares the key of its topmost child picture,
    // so when both have colliders here the stable sort leaves the parent, collected earlier, in
    // front.
    std::stable_sort(out.begin(), out.end(),
                     [](const PickCandidate& a, const PickCandidate& b) { return b.key < a.key; });
    return out;
}

std::optional<Vec2> ScreenToWorldPoint(const World& world, Vec2 pixel) {
    Vec2 screen = ScreenSize(world);
    bool any = false;
    for (const Camera* cam : CamerasTopFirst(world, any)) {
        // A camera that draws nothing must not claim the pixel. The first drawing one that holds
        // it does, and those below are not asked.
        if (!cam->Draws()) continue;
        PixelRect r = Pixels(cam->ScreenRect(), screen);
        if (r.w <= 0 || r.h <= 0 || !r.Holds(pixel)) continue;
        return cam->ScreenToWorld(pixel.x, pixel.y);
    }
    if (any) return std::nullopt;
    PixelRect r = DesignPixels(screen);
    if (r.w <= 0 || r.h <= 0 || !r.Holds(pixel)) return std::nullopt;
    return Vec2{((pixel.x - r.x) / r.w - 0.5f) * ScreenLayout::kDesignWidth,
                (0.5f - (pixel.y - r.y) / r.h) * ScreenLayout::kDesignHeight};
}

std::optional<Vec2> WorldToScreenPoint(const World& world, Vec2 p) {
    Vec2 screen = ScreenSize(world);
    bool any = false;
    for (const Camera* cam : CamerasTopFirst(world, any)) {
        if (!cam->Draws()) continue;
        PixelRect r = Pixels(cam->ScreenRect(), screen);
        Vec2 px = cam->WorldToScreen(p);
        if (r.w > 0 && r.h > 0 && r.Holds(px)) return px;
    }
    if (any) return std::nullopt;
    PixelRect r = DesignPixels(screen);
    Vec2 px{r.x + (p.x / ScreenLayout::kDesignWidth + 0.5f) * r.w,
            r.y + (0.5f - p.y / ScreenLayout::kDesignHeight) * r.h};
    if (r.w > 0 && r.h > 0 && r.Holds(px)) return px;
    return std::nullopt;
}

Vec2 DesignToScreen(const World& world, Vec2 d) {
    Vec2 screen = ScreenSize(world);
    PixelRect r = DesignPixels(screen);
    return {r.x + d.x / 1080.0f * r.w, r.y + d.y / 1920.0f * r.h};
}

TapPoint FindTapPoint(const World& world, const GameObject& target) {
    TapPoint out;
    if (!target.activeInHierarchy()) {
        out.why = "is not active in the hierarchy";
        return out;
    }
    const Collider* col = EnabledCollider(target);
    if (!col) {
        out.why = "has no enabled collider";
        return out;
    }
    Rect r = col->WorldRect();
    // The centre first, then a grid over the collider from the centre outwards.
    constexpr int kSteps = 12;
    std::vector<Vec2> tries{{r.x + r.width / 2, r.y + r.height / 2}};
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j)
            tries.push_back({r.x + r.width * (static_cast<float>(i) + 0.5f) / kSteps,
                             r.y + r.height * (static_cast<float>(j) + 0.5f) / kSteps});
    Vec2 c = tries[0];
    std::stable_sort(tries.begin() + 1, tries.end(), [c](Vec2 a, Vec2 b) {
        return std::hypot(a.x - c.x, a.y - c.y) < std::hypot(b.x - c.x, b.y - c.y);
    });
    Vec2 screen = ScreenSize(world);
    bool seen = false;
    for (Vec2 q : tries) {
        std::optional<Vec2> px = WorldToScreenPoint(world, q);
        // Holds accepts the far edges, but on a screen 1080 wide the last pixel column is 1079, so
        // x 1080 is turned down here.
        if (!px || px->x < 0 || px->y < 0 || px->x >= screen.x || px->y >= screen.y) continue;
        // The way back goes through the camera a click would use. When that one lies over the
        // camera that showed q, it gives another world point.
        std::optional<Vec2> back = ScreenToWorldPoint(world, *px);
        if (!back) continue;
        auto hits = CollidersAt(world, *back);
        if (!hits.empty() && hits.front().object == &target) {
            out.pixel = px;
            return out;
        }
        // Tries run outwards, so the first one on the screen is the nearest to the centre, and it
        // alone names what is in the way. With no hits coveredBy stays null, which selects the
        // last message below.
        if (!seen) {
            seen = true;
            out.coveredBy = hits.empty() ? nullptr : hits.front().object;
        }
    }
    if (!seen)
        out.why = "is off the screen";
    else if (out.coveredBy)
        out.why = "is covered: a click on it goes to " + out.coveredBy->Path();
    else
        out.why = "is covered by another camera's view: a click on it reaches nothing";
    return out;
}

}  // namespace eng
