#pragma once

#include <string>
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
// Makes `names` the views shown, as moves there would: every other view closes, and each named
// view opens with its group. Gives the names the managers active in the hierarchy lack; none
// is opened then and nothing changes.
std::vector<std::string> ShowViews(const eng::World& world, const std::vector<std::string>& names);
// Up to `count` view names spelled like `name` (a different case, a few letters off, one that
// begins with it), the nearest first.
std::vector<std::string> CloseViewNames(const eng::World& world, const std::string& name,
                                        size_t count = 5);

}  // namespace game
