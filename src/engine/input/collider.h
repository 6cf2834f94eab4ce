#pragma once

#include "engine/scene/game_object.h"

namespace eng {

// A rectangular tap area in world units, centred on its object plus an offset and scaled
// with it. Only enabled colliders of objects active in the hierarchy take taps.
class Collider : public Component {
  public:
    Vec2 size{1, 1};
    Vec2 offset;

    bool Contains(Vec2 worldPoint) const;
    // World-space rectangle: lower-left corner and extent.
    Rect WorldRect() const;
};

}  // namespace eng
