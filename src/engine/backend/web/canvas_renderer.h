#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/render/draw_list.h"
#include "engine/scene/world.h"

namespace eng::web {

// Draws what a world's cameras see onto the page's canvas, in the SDL renderer's order and
// geometry: the browser decodes and scales the pictures (SVG at the drawn size, so they stay
// sharp at any pixel density) and draws the texts with the shipped font. A frame that shows
// the same as the last one is not drawn at all, nor one whose pictures have not all arrived.
class CanvasRenderer {
  public:
    // `naturalSizes`: each picture's own size in pixels, by content name.
    explicit CanvasRenderer(std::map<std::string, Vec2> naturalSizes)
        : naturalSizes_(std::move(naturalSizes)) {}

    // Gathers what the world shows; true when that differs from the frame drawn last, or when
    // the last one lacked a picture that was still loading.
    bool Prepare(const World& world, int width, int height, const std::string& notice);
    // Draws the prepared frame onto the canvas once every picture of it has arrived. False
    // when one is still loading: nothing is drawn then (the page draws again once it has
    // arrived).
    bool Draw();
    std::optional<Vec2> ScreenToWorld(float px, float py) const {
        return list_.ScreenToWorld(px, py);
    }
    bool complete() const { return complete_; }

  private:
    // With `check`, draws nothing and notes whether the picture can be drawn now.
    void DrawPicture(const DrawList::View& v, const DrawList::Item& it, bool check);
    void DrawText(const DrawList::View& v, const DrawList::Item& it);

    DrawList list_;
    std::string notice_;
    std::map<std::string, Vec2> naturalSizes_;
    std::set<std::string> runtimeSent_;
    std::set<std::string> unknown_;
    bool complete_ = true;
};

}  // namespace eng::web
