/*
 * Divides the screen between the game and a strip at the bottom, in fractions measured from the
 * lower left. The reserved height g_strip is the only state; GameArea and StripArea put it through
 * the same Scale, so the two areas meet, and DesignArea fits the design picture into what GameArea
 * leaves.
 */
#include "engine/render/screen_layout.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace eng {

namespace {

float g_strip = 0;

// Pixels per design unit when the design picture and the strip below it both fit.
float Scale(float sw, float sh) {
    // At 1080 x 1920 with a strip of 4.8 this is min(100, 80) = 80, so the strip takes 384 pixels,
    // a fifth of the height.
    return std::min(sw / ScreenLayout::kDesignWidth, sh / (ScreenLayout::kDesignHeight + g_strip));
}

}  // namespace

ENG_STATIC_RESET(ScreenLayout) {
    g_strip = 0;
}

void ScreenLayout::ReserveBottomStrip(float designHeight) {
    g_strip = std::max(0.0f, designHeight);
}

float ScreenLayout::BottomStrip() {
    return g_strip;
}

Rect ScreenLayout::GameArea(int screenWidth, int screenHeight) {
    float sw = static_cast<float>(screenWidth), sh = static_cast<float>(screenHeight);
    if (sw <= 0 || sh <= 0 || g_strip <= 0) return {0, 0, 1, 1};
    float strip = std::min(g_strip * Scale(sw, sh), sh) / sh;
    return {0, strip, 1, 1 - strip};
}

Rect ScreenLayout::DesignArea(int screenWidth, int screenHeight) {
    Rect a = GameArea(screenWidth, screenHeight);
    float aw = a.width * static_cast<float>(screenWidth);
    float ah = a.height * static_cast<float>(screenHeight);
    if (aw <= 0 || ah <= 0) return a;
    // At 1080 x 2400 without a strip the scale is min(100, 125) = 100, giving height 0.8 and y
    // 0.1.
    float scale = std::min(aw / kDesignWidth, ah / kDesignHeight);
    float w = kDesignWidth * scale / aw * a.width, h = kDesignHeight * scale / ah * a.height;
    return {a.x + (a.width - w) / 2, a.y + (a.height - h) / 2, w, h};
}

Rect ScreenLayout::StripArea(int screenWidth, int screenHeight) {
    float sw = static_cast<float>(screenWidth), sh = static_cast<float>(screenHeight);
    if (sw <= 0 || sh <= 0 || g_strip <= 0) return {0, 0, 1, 0};
    float strip = g_strip * Scale(sw, sh);
    return {0, 0, 1, strip / sh};
}

}  // namespace eng
