#include "app/map.h"
#include "app/view_graph.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <sstream>

#include "engine/platform/log.h"
#include "engine/platform/output_file.h"
#include "game/views/view_list.h"

namespace app {

namespace {

// The compass walls in ring order, and the way out from the middle each one's close-ups go.
struct Wall {
    const char* name;
    int dx, dy;
};
constexpr Wall kWalls[] = {{"N", 0, -1}, {"E", 1, 0}, {"S", 0, 1}, {"W", -1, 0}};

// Spacing of the boxes: side by side, one above the other, and from one column of close-ups
// to the next going out sideways (room for the labels of the moves between them).
constexpr double kAcross = 175, kDown = 80, kOut = 250;
constexpr double kMargin = 40;
// Lines of close-ups hold at most this many boxes before the next line starts.
constexpr size_t kPerRow = 5, kPerColumn = 8;

std::string Xml(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '<')
            o += "&lt;";
        else if (c == '>')
            o += "&gt;";
        else if (c == '&')
            o += "&amp;";
        else if (c == '"')
            o += "&quot;";
        else
            o += c;
    }
    return o;
}

std::string Num(double v) {
    std::ostringstream s;
    s << std::round(v * 10) / 10;
    return s.str();
}

// The point where the segment from the box's centre towards (tx, ty) leaves the box.
std::pair<double, double> BoxEdge(double x, double y, double tx, double ty) {
    double dx = tx - x, dy = ty - y;
    double hw = MapLayout::kBoxWidth / 2 + 3, hh = MapLayout::kBoxHeight / 2 + 3;
    double t = 1;
    if (dx != 0) t = std::min(t, hw / std::abs(dx));
    if (dy != 0) t = std::min(t, hh / std::abs(dy));
    return {x + dx * t, y + dy * t};
}

// A label's rectangle.
struct Plate {
    double x0, y0, x1, y1;
    bool Overlaps(const Plate& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

}  // namespace

MapLayout LayOutMap(const ViewGraph& g) {
    MapLayout layout;
    std::set<std::string> views(g.views.begin(), g.views.end());
    std::map<std::string, std::vector<std::string>> out, back;
    for (const ViewEdge& e : g.edges) {
        out[e.from].push_back(e.to);
        back[e.to].push_back(e.from);
    }
    std::vector<const Wall*> walls;
    for (const Wall& w : kWalls)
        if (views.count(w.name)) walls.push_back(&w);

    // Each view's wall: moves out from the walls first, a wall at a time by ring order for
    // views as near to two, never through another wall.
    std::map<std::string, MapBox>& boxes = layout.boxes;
    std::map<std::string, std::vector<std::vector<std::string>>> levels;
    std::deque<std::string> todo;
    for (const Wall* w : walls) {
        boxes[w->name] = {w->name, 0};
        todo.push_back(w->name);
    }
    auto place = [&](const std::string& v, const MapBox& from) {
        MapBox b{from.wall, from.depth + 1};
        boxes[v] = b;
        auto& byDepth = levels[b.wall];
        const auto level = static_cast<size_t>(b.depth);
        if (byDepth.size() < level) byDepth.resize(level);
        byDepth[level - 1].push_back(v);
    };
    while (!todo.empty()) {
        std::string v = todo.front();
        todo.pop_front();
        for (const std::string& n : out[v])
            if (views.count(n) && !boxes.count(n)) {
                place(n, boxes[v]);
                todo.push_back(n);
            }
    }
    // What no wall leads to (opened from anywhere, or from nowhere) goes beside the wall its
    // own moves lead to, when they lead to one.
    for (bool grew = true; grew;) {
        grew = false;
        for (const std::string& v : g.views) {
            if (boxes.count(v)) continue;
            for (const std::string& n : out[v])
                if (boxes.count(n)) {
                    place(v, boxes[n]);
                    grew = true;
                    break;
                }
        }
    }

    // Positions round a centre at (0, 0), the lines of each wall going out from it.
    double radius = 200;
    for (const Wall* w : walls) {
        size_t cap = w->dx == 0 ? kPerRow : kPerColumn;
        double across = w->dx == 0 ? kAcross : kDown;
        double box = w->dx == 0 ? MapLayout::kBoxWidth : MapLayout::kBoxHeight;
        for (auto& level : levels[w->name]) {
            size_t widest = std::min(level.size(), cap);
            if (widest)
                radius = std::max(radius,
                                  static_cast<double>(widest - 1) * across / 2 + box / 2 + kMargin);
        }
    }
    double minX = -radius - MapLayout::kBoxWidth, maxX = radius + MapLayout::kBoxWidth;
    double minY = -radius - MapLayout::kBoxHeight, maxY = radius + MapLayout::kBoxHeight;
    for (const Wall* w : walls) {
        MapBox& wall = boxes[w->name];
        wall.x = w->dx * radius;
        wall.y = w->dy * radius;
        bool rows = w->dx == 0;
        size_t cap = rows ? kPerRow : kPerColumn;
        double step = rows ? kDown : kOut, across = rows ? kAcross : kDown;
        // The first line of close-ups clears the wall's box.
        double gap = step;
        int line = 0;
        for (auto& level : levels[w->name])
            for (size_t start = 0; start < level.size(); start += cap, ++line) {
                size_t n = std::min(cap, level.size() - start);
                double outward = radius + gap + static_cast<double>(line) * step;
                for (size_t i = 0; i < n; ++i) {
                    double along =
                        (static_cast<double>(i) - static_cast<double>(n - 1) / 2) * across;
                    MapBox& b = boxes[level[start + i]];
                    b.x = rows ? along : w->dx * outward;
                    b.y = rows ? w->dy * outward : along;
                    minX = std::min(minX, b.x - MapLayout::kBoxWidth / 2);
                    maxX = std::max(maxX, b.x + MapLayout::kBoxWidth / 2);
                    minY = std::min(minY, b.y - MapLayout::kBoxHeight / 2);
                    maxY = std::max(maxY, b.y + MapLayout::kBoxHeight / 2);
                }
            }
    }
    // The rest in rows below everything, the moves from anywhere first.
    std::vector<std::string> rest;
    if (out.count(kAnywhere)) rest.push_back(kAnywhere);
    for (const std::string& v : g.views)
        if (!boxes.count(v)) rest.push_back(v);
    const size_t perLine = std::max<size_t>(
        1, static_cast<size_t>((maxX - minX + kAcross - MapLayout::kBoxWidth) / kAcross));
    double restTop = maxY + kDown;
    for (size_t i = 0; i < rest.size(); ++i) {
        MapBox b;
        b.x = minX + MapLayout::kBoxWidth / 2 + static_cast<double>(i % perLine) * kAcross;
        b.y = restTop + MapLayout::kBoxHeight / 2 + static_cast<double>(i / perLine) * kDown;
        boxes[rest[i]] = b;
        maxY = std::max(maxY, b.y + MapLayout::kBoxHeight / 2);
    }
    // Into the picture's pixels, with a margin round everything.
    double shiftX = kMargin - minX, shiftY = kMargin - minY;
    for (auto& [name, b] : boxes) {
        b.x += shiftX;
        b.y += shiftY;
    }
    layout.centreX = shiftX;
    layout.centreY = shiftY;
    layout.radius = radius;
    layout.width = maxX - minX + 2 * kMargin;
    layout.height = maxY - minY + 2 * kMargin;
    return layout;
}

std::string DrawMapSvg(const ViewGraph& g, const MapLayout& layout,
                       const std::set<std::string>& flagged, const std::set<std::string>& ending) {
    const double bw = MapLayout::kBoxWidth, bh = MapLayout::kBoxHeight;
    std::ostringstream f;
    f << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(layout.width) << "\" height=\""
      << Num(layout.height) << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
      << "<defs><marker id=\"a\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" "
         "markerHeight=\"7\" orient=\"auto\"><path d=\"M0,0L10,5L0,10z\" "
         "fill=\"#556\"/></marker></defs>\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#fbfaf6\"/>\n"
      << "<circle cx=\"" << Num(layout.centreX) << "\" cy=\"" << Num(layout.centreY) << "\" r=\""
      << Num(layout.radius) << "\" fill=\"none\" stroke=\"#d8d2c0\" stroke-width=\"10\"/>\n";
    std::ostringstream labels;
    std::vector<Plate> plates;
    for (const ViewEdge& e : g.edges) {
        auto from = layout.boxes.find(e.from), to = layout.boxes.find(e.to);
        if (from == layout.boxes.end() || to == layout.boxes.end()) continue;
        double x1 = from->second.x, y1 = from->second.y, x2 = to->second.x, y2 = to->second.y;
        double len = std::hypot(x2 - x1, y2 - y1);
        if (len <= 0) continue;
        // The move back runs beside the move there, not on top of it.
        double nx = -(y2 - y1) / len * 4, ny = (x2 - x1) / len * 4;
        auto [ax, ay] = BoxEdge(x1 + nx, y1 + ny, x2 + nx, y2 + ny);
        auto [bx, by] = BoxEdge(x2 + nx, y2 + ny, x1 + nx, y1 + ny);
        f << "<line x1=\"" << Num(ax) << "\" y1=\"" << Num(ay) << "\" x2=\"" << Num(bx)
          << "\" y2=\"" << Num(by)
          << "\" stroke=\"#556\" stroke-width=\"1.2\" marker-end=\"url(#a)\" opacity=\"0.7\"/>\n";
        if (!e.label.empty()) {
            // Along the arrow where it covers no box and no other label, when there is such a
            // place; on a plate of the background, so it stays legible over the lines it crosses.
            double half = static_cast<double>(e.label.size()) * 2.9 + 3;
            double lx = 0, ly = 0;
            for (double t : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8, 0.12, 0.88, 0.5}) {
                lx = ax + (bx - ax) * t + nx * 2;
                ly = ay + (by - ay) * t + ny * 2;
                Plate p{lx - half, ly - 8, lx + half, ly + 4};
                bool free = std::none_of(plates.begin(), plates.end(),
                                         [&](const Plate& o) { return p.Overlaps(o); });
                for (const auto& [name, b] : layout.boxes)
                    if (p.Overlaps({b.x - bw / 2, b.y - bh / 2, b.x + bw / 2, b.y + bh / 2}))
                        free = false;
                if (free) break;
            }
            plates.push_back({lx - half, ly - 8, lx + half, ly + 4});
            labels << "<rect x=\"" << Num(lx - half) << "\" y=\"" << Num(ly - 8) << "\" width=\""
                   << Num(2 * half)
                   << "\" height=\"12\" rx=\"3\" fill=\"#fbfaf6\" stroke=\"none\" "
                      "opacity=\"0.85\"/>\n"
                   << "<text x=\"" << Num(lx) << "\" y=\"" << Num(ly + 2)
                   << "\" fill=\"#a33\" font-size=\"10\" text-anchor=\"middle\">" << Xml(e.label)
                   << "</text>\n";
        }
    }
    for (const auto& [name, b] : layout.boxes) {
        bool wall = b.wall == name;
        bool bad = flagged.count(name) > 0;
        const char* fill = ending.count(name) ? "#e8eef8" : wall ? "#fff1cc" : "#ffffff";
        f << "<rect x=\"" << Num(b.x - bw / 2) << "\" y=\"" << Num(b.y - bh / 2) << "\" width=\""
          << Num(bw) << "\" height=\"" << Num(bh) << "\" rx=\"8\" fill=\"" << fill << "\" stroke=\""
          << (bad ? "#d22" : "#334") << "\" stroke-width=\""
          << (bad    ? 3
              : wall ? 2.5
                     : 1.5)
          << "\"/>\n"
          << "<text x=\"" << Num(b.x) << "\" y=\"" << Num(b.y + 5) << "\" text-anchor=\"middle\""
          << (wall ? " font-weight=\"bold\" font-size=\"16\"" : "") << ">" << Xml(name)
          << "</text>\n";
    }
    f << labels.str() << "</svg>\n";
    return f.str();
}

int RunMap(const std::filesystem::path& contentDir, const std::string& scene,
           const std::filesystem::path& svg) {
    LintSceneBuild b;
    try {
        b = BuildLintScene(contentDir, scene);
    } catch (const eng::SceneError& e) {
        std::cerr << "map: " << e.what() << "\n";
        return 2;
    }
    ViewGraph g = BuildViewGraph(b.scene);
    const ViewReach reach = ReachViews(b.scene, g);
    std::set<std::string> flagged;
    int problems = 0;
    for (auto& [v, what] : reach.problems) {
        std::cout << "map: view " << v << " " << what << "\n";
        ++problems;
        flagged.insert(v);
    }
    std::string picture = DrawMapSvg(g, LayOutMap(g), flagged, reach.ending);
    if (std::string error; !eng::WriteOutputFile(svg, picture, error)) {
        std::cerr << "map: " << error << "\n";
        return 2;
    }
    std::cout << "map: " << g.views.size() << " views, " << g.edges.size() << " moves, " << problems
              << " problems; written to " << svg.string() << "\n";
    return problems ? 1 : 0;
}

}  // namespace app
