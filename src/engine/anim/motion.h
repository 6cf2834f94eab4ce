#pragma once

#include "engine/scene/game_object.h"

namespace eng {

// Moving an object in world space whatever its parents are: animation motion, rigid bodies
// and components that follow others write local positions through these.
void SetWorldPosition(GameObject& obj, Vec3 world);
void MoveInWorld(GameObject& obj, Vec3 worldDelta);
// A direction in the object's parent space (or world space for a root) turned by the
// object's own rotation: where "forward" of the object points.
Vec3 TurnByOwnRotation(const GameObject& obj, Vec3 localDirection);
// The text form of a vector: "(x, y, z)" with one decimal.
std::string VecText(Vec3 v);

}  // namespace eng
