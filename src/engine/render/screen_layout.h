#pragma once

#include "engine/scene/math.h"

namespace eng {

// How the screen is shared out. The game has the whole screen, except that a banner, while
// one is shown, gets a strip of its own across the bottom, so it never lies over anything of
// the game. Cameras place their viewports inside the game's area; a banner's camera draws in
// the strip.
class ScreenLayout {
  public:
    static constexpr float kDesignWidth = 10.8f;  // world units at 100 design pixels each
    static constexpr float kDesignHeight = 19.2f;

    // Reserves a strip at the bottom as tall as `designHeight` units of the design picture
    // (0 gives it back). Every new world starts without one.
    static void ReserveBottomStrip(float designHeight);
    static float BottomStrip();

    // The game's area and the banner's strip in fractions of a screen of that many pixels
    // (lower-left origin, as camera viewports are given).
    static Rect GameArea(int screenWidth, int screenHeight);
    static Rect StripArea(int screenWidth, int screenHeight);
    // Where the design picture lies in the game's area: as large as fits, centred (what a
    // centred camera of half-height 9.6 shows, and a scene without a camera).
    static Rect DesignArea(int screenWidth, int screenHeight);
};

}  // namespace eng
