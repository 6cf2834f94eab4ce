#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/lint.h"

namespace app {

// Which views the player can reach from the start view "N", and from which they can get back
// to it, by the moves of the graph. The ending's views (the group "ed") need neither.
struct ViewReach {
    std::set<std::string> fromStart, toStart, ending;
    // Each view without a way on or back, with what is wrong: "cannot be reached from N" or
    // "has no way back to N", in the order of the graph's views.
    std::vector<std::pair<std::string, std::string>> problems;
};
ViewReach ReachViews(const LintScene& scene, const ViewGraph& graph);

}  // namespace app
