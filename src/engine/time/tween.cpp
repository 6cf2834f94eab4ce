/*
 * Turns a time fraction into eased progress, reads easing names from text and finds the shorter
 * turn between two angles. The functions keep no state.
 */
#include "engine/time/tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {

float Ease(Easing e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Easing::Linear:
            return t;
        case Easing::EaseOutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        // This curve leaves [0, 1]: t = 0.25 gives about -0.1, so a caller must accept overshoot
        // at both ends.
        case Easing::EaseInOutBack: {
            const float c1 = 1.70158f, c2 = c1 * 1.525f;
            if (t < 0.5f) return (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2;
            return (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        }
    }
    return t;
}

bool ParseEasing(const std::string& name, Easing& out) {
    std::string n;
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ')
            n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "linear")
        out = Easing::Linear;
    else if (n == "easeoutexpo")
        out = Easing::EaseOutExpo;
    else if (n == "easeinoutback")
        out = Easing::EaseInOutBack;
    else
        return false;
    return true;
}

float ShortestDelta(float from, float to) {
    // fmod keeps d inside (-360, 360), so one correction is enough: from 350 to 10 gives -340,
    // then 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

}  // namespace eng
