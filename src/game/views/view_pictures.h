#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace game {

// The pictures to have ready so that whatever the player can open next shows whole at once:
// every picture that the scene's objects outside the room's views name (bars, inventory,
// menus, hint screens), that the views shown now name, and that the views one move away
// name (each view that a component under a shown view refers to). A picture is named by any
// text field of a component that is one of `pictures` (the build's list); the rest of the
// room's views are left until they come near. Sorted, each once.
std::vector<std::string> PicturesToHaveReady(const eng::World& world,
                                             const std::set<std::string>& pictures);

}  // namespace game
