#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/lint.h"

namespace app {

// Where the map draws each view. The walls (the views named N, E, S and W) stand on a ring
// round the middle, in that order clockwise from the top; each other view stands beside the
// wall it belongs to, the wall it is reached from by the fewest moves that pass no other wall
// (or, when no wall leads to it, the wall its own moves lead back to), one line farther out
// for each move more. Views that belong to no wall stand in a row below.
struct MapBox {
    std::string wall;     // the wall it belongs to; the view itself for a wall; empty for none
    int depth = 0;        // moves from its wall
    double x = 0, y = 0;  // its centre, in the picture's pixels
};
struct MapLayout {
    static constexpr double kBoxWidth = 150, kBoxHeight = 40;
    double width = 0, height = 0;
    double centreX = 0, centreY = 0, radius = 0;  // the ring
    std::map<std::string, MapBox> boxes;          // every view, and kAnywhere when it moves
};
MapLayout LayOutMap(const ViewGraph& graph);

// The map as an SVG picture: the ring, every move as an arrow labelled with what it needs,
// the views as boxes; `flagged` views are outlined in red, `ending` ones drawn in blue.
std::string DrawMapSvg(const ViewGraph& graph, const MapLayout& layout,
                       const std::set<std::string>& flagged, const std::set<std::string>& ending);

// Draws the views of a scene and the moves between them as an SVG picture; gives the exit
// code and prints views without a way on or back.
int RunMap(const std::filesystem::path& contentDir, const std::string& scene,
           const std::filesystem::path& svg);

}  // namespace app
