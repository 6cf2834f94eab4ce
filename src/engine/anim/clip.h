#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/reflect/registry.h"
#include "engine/scene/game_object.h"

namespace eng {

// What a curve of a clip drives on its object.
enum class ClipProperty { Position, Rotation, Scale, Active };

// How a curve's values reach the object: Absolute sets the local value; Motion adds the
// change since the last evaluation, for positions turned by the object's own rotation, so
// a walk cycle carries the object the way it faces and leaves room for code to place it.
enum class CurveMode { Absolute, Motion };

struct ClipKey {
    double time = 0;
    Vec3 value;  // Active keys use x: 0 or 1
};

// One keyframed property of one object: `path` is relative to the animator's object (empty
// for the object itself). Values between keys are linear; Active steps at each key.
struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    CurveMode mode = CurveMode::Absolute;
    std::vector<ClipKey> keys;  // sorted by time

    Vec3 Sample(double t) const;
};

// A named operation called at a set time of the clip: a named message to the animator's
// object (or to `path` under it), with no argument, an integer or a text.
struct ClipEvent {
    double time = 0;
    std::string function;
    std::string path;
    MsgArg arg;
};

// An animation clip read from a JSON file (see docs/clip-format.md).
struct AnimationClip {
    std::string name;
    double length = 0;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // sorted by time

    // The earliest clip time from t on (t itself while a value is changing) at which a curve
    // moves or steps or an event after t is due, counting times within `slack` as reached; the
    // clip's length when nothing comes before it.
    double NextChange(double t, double slack) const;

    // Throws SceneError naming `source` and the JSON location.
    static AnimationClip FromJson(const Json& j, const std::string& source);
    static AnimationClip Load(const std::filesystem::path& contentDir, const std::string& file);
};

}  // namespace eng
