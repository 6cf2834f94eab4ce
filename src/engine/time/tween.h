#pragma once

#include <string>

#include "engine/scene/game_object.h"

namespace eng {

enum class Easing { Linear, EaseOutExpo, EaseInOutBack };

// Progress along a named easing curve for t in [0, 1].
float Ease(Easing e, float t);
// Parses "linear", "easeOutExpo", "easeInOutBack" (case-insensitive, '-' or '_' allowed).
bool ParseEasing(const std::string& name, Easing& out);

// A rotation of one object about one axis to an absolute angle, the shorter way round, with a
// completion message.
struct RotateTween {
    ObjRef target;
    Axis axis = Axis::Z;
    float from = 0;
    float to = 0;  // the absolute angle the object ends at
    float delta = 0;
    double duration = 1;
    double elapsed = 0;
    Easing easing = Easing::EaseOutExpo;
    ObjRef completeTarget;
    std::string completeMessage;
    MsgArg completeArg;
};

// Signed shortest turn from one angle to another, in (-180, 180].
float ShortestDelta(float from, float to);

}  // namespace eng
