/*
 * Turns the gathered draw list into calls to the page's script. Prepare must come first, since
 * Draw works on the list and notice it stored. Draw goes over the pictures twice, once to check
 * that they are ready and once to paint them among the texts, view by view. The complete_ flag
 * carries the result into the next Prepare.
 */
#include "engine/backend/web/canvas_renderer.h"

#include <cmath>

#include "engine/backend/web/web_js.h"
#include "engine/platform/log.h"
#include "engine/render/picture.h"

namespace eng::web {

bool CanvasRenderer::Prepare(const World& world, int width, int height, const std::string& notice) {
    notice_ = notice;
    bool changed = list_.Gather(world, width, height, notice);
    // An unfinished frame counts as changed even if the world stands still, otherwise a late
    // picture would never be painted.
    return changed || !complete_;
}

bool CanvasRenderer::Draw() {
    // A frame is put on the canvas only once every picture of it has arrived, so a view never
    // shows with its pictures popping in: until then the canvas keeps the frame before, and
    // the page draws again when the last one arrives.
    complete_ = true;
    for (const auto& v : list_.views())
        if (v.draws)
            for (const auto& it : list_.items())
                if (it.color.a > 0 && it.kind != DrawList::Kind::Text) DrawPicture(v, it, true);
    // Leaving before MarkDrawn keeps the list from taking this frame for one that was shown.
    if (!complete_) return false;
    ml_js_begin(list_.width(), list_.height());
    for (const auto& v : list_.views()) {
        ml_js_view(v.x, v.y, v.width, v.height, v.clear.r, v.clear.g, v.clear.b,
                   v.clearSolid ? 1 : 0);
        if (v.draws)
            for (const auto& it : list_.items()) {
                if (it.color.a <= 0) continue;
                if (it.kind == DrawList::Kind::Text)
                    DrawText(v, it);
                else
                    DrawPicture(v, it, false);
            }
        ml_js_view_end();
    }
    if (!notice_.empty()) ml_js_notice(notice_.c_str());
    ml_js_end();
    // A downloaded picture replaced by a newer one (each has a name of its own) is let go.
    for (auto it = runtimeSent_.begin(); it != runtimeSent_.end();) {
        if (FindRuntimeSprite(*it)) {
            ++it;
            continue;
        }
        ml_js_forget_image(it->c_str());
        // The erase already yields the next entry, so only the branch that keeps a picture
        // advances the iterator.
        it = runtimeSent_.erase(it);
    }
    list_.MarkDrawn();
    return complete_;
}

void CanvasRenderer::DrawPicture(const DrawList::View& v, const DrawList::Item& it, bool check) {
    const std::string& name = *it.content;
    if (name.empty()) return;
    Vec2 natural{DrawList::kPixelsPerUnit, DrawList::kPixelsPerUnit};
    if (name.rfind(kRuntimeSpritePrefix, 0) == 0) {
        const RuntimeSprite* sprite = FindRuntimeSprite(name);
        if (!sprite) return;
        natural = {static_cast<float>(sprite->picture.width),
                   static_cast<float>(sprite->picture.height)};
        // The pixels are already in memory, so such a picture never holds the frame back.
        if (check) return;
        // The pixels cross to the page once per name, until Draw forgets that name.
        if (runtimeSent_.insert(name).second)
            ml_js_runtime_image(name.c_str(), sprite->picture.rgba.data(), sprite->picture.width,
                                sprite->picture.height);
    } else if (auto s = naturalSizes_.find(name); s != naturalSizes_.end()) {
        natural = s->second;
    } else if (it.size.x <= 0 || it.size.y <= 0) {
        // Logged once per name, and only while painting; an item with a size of its own passes
        // without a message.
        if (!check && unknown_.insert(name).second)
            LogError("Cannot load picture " + name + ": not in the build's picture list");
    }
    DrawList::Placement p = DrawList::PlacePicture(v, it, natural);
    if (p.width < 0.5f || p.height < 0.5f) return;
    // Half the diagonal covers the picture at any angle: 30 by 40 pixels gives a radius of 25, so
    // a centre at x = -26 is skipped and one at -24 is kept. The check pass stops here too, so
    // pictures outside the view delay nothing.
    float radius = std::hypot(p.width, p.height) / 2;
    if (p.cx + radius < 0 || p.cy + radius < 0 || p.cx - radius > static_cast<float>(v.width) ||
        p.cy - radius > static_cast<float>(v.height))
        return;
    if (check) {
        if (!ml_js_image_ready(name.c_str())) complete_ = false;
        return;
    }
    int state = ml_js_image(name.c_str(), p.cx, p.cy, p.width, p.height, it.angle, it.flipX,
                            it.flipY, it.color.r, it.color.g, it.color.b, it.color.a);
    // This can still happen after the check pass; Draw then reports false and the next Prepare
    // asks for another frame.
    if (state == 0) complete_ = false;
}

void CanvasRenderer::DrawText(const DrawList::View& v, const DrawList::Item& it) {
    const std::string& text = *it.content;
    if (text.empty()) return;
    int px = DrawList::TextPixels(v, it);
    if (px < 1) return;
    Vec2 c = DrawList::Centre(v, it);
    ml_js_text(text.c_str(), px, DrawList::TextBox(v, it), static_cast<int>(it.align), c.x, c.y,
               it.angle, it.color.r, it.color.g, it.color.b, it.color.a);
}

}  // namespace eng::web
