#pragma once

#include "engine/scene/game_object.h"

namespace game {

// The keep-one-instance rule: the first object of a class survives scene loads; a later copy
// destroys its own object. Gives true when `self` is the one kept.
bool KeepOneInstance(eng::Component& self, eng::ObjRef& instance);

}  // namespace game
