#pragma once

#include <string>

#include "engine/scene/game_object.h"

namespace eng {

// A picture drawn at its object's position; `sprite` is a path under the content folder.
// `size` is in world units (zero means the picture's own size at 100 pixels per unit).
class SpriteRenderer : public Component {
  public:
    std::string sprite;
    Color color;
    int sortingOrder = 0;
    Vec2 size;
    bool flipX = false;
};

// A user-interface picture; drawn like a sprite, above the room's sprites.
class Image : public Component {
  public:
    std::string sprite;
    Color color;
    int sortingOrder = 100;
    Vec2 size;
};

enum class TextAlign { Left, Center, Right };

// A line (or lines) of text drawn by the game's font; `fontSize` in design pixels.
class Text : public Component {
  public:
    std::string text;
    int fontSize = 48;
    Color color{0, 0, 0, 1};
    TextAlign alignment = TextAlign::Center;
    int sortingOrder = 200;
    Vec2 size;  // layout box in world units; zero means unbounded
};

// An orthographic camera: `orthographicSize` is half the view height in world units;
// `rect` the viewport in fractions of the game's area of the screen (lower-left x, y, width,
// height; see ScreenLayout). A camera marked `bannerStrip` draws in the banner's strip instead.
class Camera : public Component {
  public:
    float orthographicSize = 9.6f;
    Rect rect{0, 0, 1, 1};
    float depth = 0;
    Color backgroundColor{0, 0, 0, 1};
    bool clearSolid = true;
    int cullingMask = -1;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool bannerStrip = false;
    // The width-to-height ratio; follows the viewport unless set by hand.
    float aspect() const;
    void SetAspect(float a) {
        aspect_ = a;
        aspectSet_ = true;
    }
    void ResetAspect() { aspectSet_ = false; }
    // Viewport point (0..1, 0..1) to world, at the given distance in front of the camera.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec2 ScreenToWorld(float px, float py) const;
    // Screen pixel (y downwards) at which a world point shows.
    Vec2 WorldToScreen(Vec2 p) const;
    // The viewport in fractions of the whole screen, as it is drawn.
    Rect ScreenRect() const;
    // True when the camera draws pictures at all (not a camera that only paints its colour).
    bool Draws() const;

  private:
    float aspect_ = 1;
    bool aspectSet_ = false;
};

}  // namespace eng
