#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace eng {

class World;

// Where something stands in the drawing order: by sorting order, and among equal sorting
// orders by hierarchy order (objects in hierarchy order, an object's components in order).
// What comes later is drawn over what comes earlier.
struct DrawKey {
    int order = 0;
    uint64_t sequence = 0;
    friend bool operator<(const DrawKey& a, const DrawKey& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    }
};

// The sorting order of a sprite, an on-screen image or a text; nothing for other components.
std::optional<int> SortingOrderOf(const Component& c);
// True when the component puts something on the screen: a picture or a text that is enabled,
// not empty and not fully transparent.
bool DrawsVisibly(const Component& c);

// One rule decides what a click hits: what the player sees on top under the pointer.
// - An object with a collider that draws something itself stands where its topmost picture or
//   text stands in the drawing order.
// - One that draws nothing itself but whose children do (an item whose picture is its child,
//   an area with its label) stands where the topmost of those stands.
// - A hot-spot, a collider with nothing drawn, is part of what its view or panel draws first
//   (the view's background picture, or the panel's own picture): it takes that sorting order
//   and stands at its own place in the hierarchy among what is drawn at that order. So a
//   page-turn area lies over the hint screen's picture, and a hot-spot on a plate lies under
//   the screws drawn on the plate when it comes before them.
// Something that draws nothing visible (an empty or fully transparent picture) counts as
// drawing nothing. Gives the objects whose enabled colliders hold the world point, the one
// that gets the click first.
struct PickCandidate {
    GameObject* object = nullptr;
    DrawKey key;
};
std::vector<PickCandidate> CollidersAt(const World& world, Vec2 worldPoint);

// The world point under a screen pixel (y downwards), through the camera drawn last whose
// viewport holds it, as the window maps a click; nothing outside every camera's view. A
// scene without a camera shows the design picture in the game's area of the screen.
std::optional<Vec2> ScreenToWorldPoint(const World& world, Vec2 pixel);
// The screen pixel at which a world point shows, through the camera drawn last that shows
// it; nothing when no camera does.
std::optional<Vec2> WorldToScreenPoint(const World& world, Vec2 worldPoint);
// The screen pixel of a design pixel (1080 x 1920 picture, y downwards) of the game's area.
Vec2 DesignToScreen(const World& world, Vec2 designPixel);

// Where a click reaches an object: a screen pixel inside its enabled collider at which the
// click would be delivered to it, as near the collider's centre as can be. When there is
// none, `why` says what gets the click at the centre instead, or that the object is off the
// screen.
struct TapPoint {
    std::optional<Vec2> pixel;
    GameObject* coveredBy = nullptr;
    std::string why;
};
TapPoint FindTapPoint(const World& world, const GameObject& target);

}  // namespace eng
