#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/world.h"

namespace eng {

// What one frame shows, in the order it is drawn, for a renderer that draws through another
// API than SDL (the browser's canvas): the cameras' viewports by depth, and in each the
// sprites, images and texts by sorting order, then hierarchy order (the order picking uses).
// The SDL renderer gathers the same for itself.
class DrawList {
  public:
    enum class Kind { Sprite, Image, Text };
    struct View {
        int x = 0, y = 0, width = 0, height = 0;  // pixels of the target, y downwards
        Vec2 centre;
        float sx = 1, sy = 1;  // pixels per world unit
        Color clear;
        bool clearSolid = true;
        bool draws = false;
    };
    struct Item {
        Kind kind = Kind::Sprite;
        int order = 0;
        size_t sequence = 0;
        const std::string* content = nullptr;  // sprite path or text, the component's own
        Color color;
        Vec2 size;
        Vec2 position;
        Vec2 scale;
        float angle = 0;  // degrees, counter-clockwise
        bool flipX = false, flipY = false;
        int fontSize = 0;
        TextAlign align = TextAlign::Center;
    };
    // Where an item lands in its view, in pixels of the view (y downwards).
    struct Placement {
        float cx = 0, cy = 0;
        float width = 0, height = 0;
    };

    // Gathers what the world shows on a width x height target; true when that differs from
    // what was gathered last time MarkDrawn() was called. The items point into the world's
    // components: draw before the world steps again.
    bool Gather(const World& world, int width, int height, const std::string& notice = {});
    void MarkDrawn() { drawnSignature_ = signature_; }

    const std::vector<View>& views() const { return views_; }
    const std::vector<Item>& items() const { return items_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // A target pixel to world units through the topmost drawing view under it.
    std::optional<Vec2> ScreenToWorld(float px, float py) const;

    static constexpr float kPixelsPerUnit = 100;
    // A picture item's place; `natural` is the picture's own size in pixels, used when the
    // item gives none.
    static Placement PlacePicture(const View& v, const Item& it, Vec2 natural);
    // A text item's pixel size (0: too small to draw) and layout box width (0: unbounded).
    static int TextPixels(const View& v, const Item& it);
    static int TextBox(const View& v, const Item& it);
    static Vec2 Centre(const View& v, const Item& it);

  private:
    std::vector<View> views_;
    std::vector<Item> items_;
    int width_ = 0, height_ = 0;
    uint64_t signature_ = 0, drawnSignature_ = 1;
};

}  // namespace eng
