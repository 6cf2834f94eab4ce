// The map of a scene's views: the walls on a ring in compass order, each close-up beside the
// wall it is entered from and farther out the more moves it takes, every move labelled with
// what it needs.
#include <gtest/gtest.h>

#include <cmath>

#include "app/map.h"

namespace {

// A graph written by hand, so the layout is tested without loading a scene. Each edge has a start,
// an end and a label, empty where the move needs nothing. "Island" is in no edge, which makes it
// the view that belongs to no wall.
app::ViewGraph Room() {
    app::ViewGraph g;
    g.views = {"N", "E", "S", "W", "Desk", "DeskOpen", "Shelf", "Rug", "Attic", "Island"};
    // Two separate edges, one each way, so the drawing has to show two arrows for such a pair.
    auto both = [&](const char* a, const char* b) {
        g.edges.push_back({a, b, ""});
        g.edges.push_back({b, a, ""});
    };
    both("N", "E");
    both("E", "S");
    both("S", "W");
    both("W", "N");
    both("N", "Desk");
    g.edges.push_back({"Desk", "DeskOpen", "Desk solved"});
    g.edges.push_back({"DeskOpen", "Desk", ""});
    both("E", "Shelf");
    both("S", "Rug");
    // Opened only by something outside every view; its way back leads to W.
    g.edges.push_back({app::kAnywhere, "Attic", ""});
    g.edges.push_back({"Attic", "W", "isLadder=1"});
    return g;
}

TEST(Map, WallsStandOnARingAndCloseUpsBesideTheirWall) {
    app::ViewGraph g = Room();
    app::MapLayout m = app::LayOutMap(g);
    // Throws if a view has no box, so a view the layout forgot fails the test here and is not read
    // as a box at 0, 0.
    auto at = [&](const std::string& v) { return m.boxes.at(v); };
    const double cx = m.centreX, cy = m.centreY, r = m.radius;
    ASSERT_GT(r, 0);
    struct Wall {
        const char* name;
        double dx, dy;
    };
    // y grows downwards, as in SVG, so N at the top has dy -1 and is expected at y = cy - r.
    for (const Wall& w : {Wall{"N", 0, -1}, Wall{"E", 1, 0}, Wall{"S", 0, 1}, Wall{"W", -1, 0}}) {
        SCOPED_TRACE(w.name);
        EXPECT_NEAR(at(w.name).x, cx + w.dx * r, 0.01);
        EXPECT_NEAR(at(w.name).y, cy + w.dy * r, 0.01);
        EXPECT_EQ(at(w.name).wall, w.name);
    }
    auto distance = [&](const std::string& a, const std::string& b) {
        return std::hypot(at(a).x - at(b).x, at(a).y - at(b).y);
    };
    struct CloseUp {
        const char* view;
        const char* wall;
        int depth;
    };
    // Depth counts the moves from the wall: "Desk" is one from N, and "DeskOpen" two, by way of
    // "Desk". No wall leads to "Attic", so it is placed by its way back, at W.
    const CloseUp closeUps[] = {{"Desk", "N", 1},
                                {"DeskOpen", "N", 2},
                                {"Shelf", "E", 1},
                                {"Rug", "S", 1},
                                {"Attic", "W", 1}};
    for (const CloseUp& c : closeUps) {
        SCOPED_TRACE(c.view);
        EXPECT_EQ(at(c.view).wall, c.wall);
        EXPECT_EQ(at(c.view).depth, c.depth);
        for (const char* other : {"N", "E", "S", "W"}) {
            if (std::string(other) != c.wall) {
                EXPECT_LT(distance(c.view, c.wall), distance(c.view, other)) << other;
            }
        }
        // Outside the ring, beyond its wall.
        EXPECT_GT(std::hypot(at(c.view).x - cx, at(c.view).y - cy), r);
    }
    EXPECT_LT(at("DeskOpen").y, at("Desk").y) << "a move farther out from N, above it";
    // What belongs to no wall stands below everything.
    EXPECT_EQ(at("Island").wall, "");
    // "Rug" hangs outside S, the bottom wall, so a box lower than it is clear of the ring as well.
    EXPECT_GT(at("Island").y, at("Rug").y);
    ASSERT_TRUE(m.boxes.count(app::kAnywhere));
    // No two boxes overlap, and all are inside the picture.
    for (auto& [a, ba] : m.boxes) {
        // x and y are the middle of a box, so half its width and height are taken off and added to
        // find its edges.
        EXPECT_GE(ba.x - app::MapLayout::kBoxWidth / 2, 0) << a;
        EXPECT_LE(ba.x + app::MapLayout::kBoxWidth / 2, m.width) << a;
        EXPECT_GE(ba.y - app::MapLayout::kBoxHeight / 2, 0) << a;
        EXPECT_LE(ba.y + app::MapLayout::kBoxHeight / 2, m.height) << a;
        for (auto& [b, bb] : m.boxes)
            if (a < b) {
                // Two boxes are clear of each other when their middles are a full width apart
                // sideways or a full height apart up and down. One of the two is enough, and boxes
                // that just touch pass. Comparing the names first takes each pair once and never a
                // box with itself.
                EXPECT_TRUE(std::abs(ba.x - bb.x) >= app::MapLayout::kBoxWidth ||
                            std::abs(ba.y - bb.y) >= app::MapLayout::kBoxHeight)
                    << a << " and " << b;
            }
    }
}

// N and E stand next to each other on the ring, each with 23 close-ups, so 48 boxes are compared.
// That covers crowding within one wall's group and between the two groups.
TEST(Map, ManyCloseUpsOfOneWallTakeMoreLinesWithoutOverlapping) {
    app::ViewGraph g;
    g.views = {"N", "E"};
    g.edges.push_back({"N", "E", ""});
    for (int i = 0; i < 23; ++i) {
        std::string n = "N" + std::to_string(i), e = "E" + std::to_string(i);
        g.views.push_back(n);
        g.views.push_back(e);
        g.edges.push_back({"N", n, ""});
        g.edges.push_back({"E", e, ""});
    }
    app::MapLayout m = app::LayOutMap(g);
    for (auto& [a, ba] : m.boxes)
        for (auto& [b, bb] : m.boxes)
            if (a < b) {
                EXPECT_TRUE(std::abs(ba.x - bb.x) >= app::MapLayout::kBoxWidth ||
                            std::abs(ba.y - bb.y) >= app::MapLayout::kBoxHeight)
                    << a << " and " << b;
            }
}

TEST(Map, ThePictureLabelsEachMoveWithWhatItNeeds) {
    app::ViewGraph g = Room();
    std::string svg = app::DrawMapSvg(g, app::LayOutMap(g), {"Island"}, {});
    // With the ">" before and the closing tag after, the whole label has to match, so "DeskOpen"
    // cannot be satisfied by a longer name.
    for (const char* text : {">Desk solved</text>", ">isLadder=1</text>", ">DeskOpen</text>",
                             ">(anywhere)</text>", ">Island</text>", "<circle "})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    size_t arrows = 0;
    // Counts the arrowheads: stepping one past each match keeps find from returning the same one
    // again. Room has 18 edges, 14 from the seven pairs and four added singly, so 18 arrowheads
    // are expected.
    for (size_t at = 0; (at = svg.find("marker-end=", at)) != std::string::npos; ++at)
        ++arrows;
    EXPECT_EQ(arrows, g.edges.size());
    EXPECT_NE(svg.find("stroke=\"#d22\""), std::string::npos) << "the flagged view is outlined";
}

}  // namespace
