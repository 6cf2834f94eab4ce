#pragma once

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace game {

// The room's views are the children of the view manager's groups (see FrameManager); these
// are the one place that knows it.
bool IsViewManager(const eng::GameObject& o);
// The views shown now: active, in a group active in the hierarchy, under an active manager.
std::vector<eng::GameObject*> ActiveViews(const eng::World& world);
// Every view of the managers active in the hierarchy, shown or not, in hierarchy order.
std::vector<eng::GameObject*> AllViews(const eng::World& world);

}  // namespace game
