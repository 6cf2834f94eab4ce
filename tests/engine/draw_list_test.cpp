// The frame list the browser's canvas draws from: a click lands where the desktop's picking
// aims at any window shape, pictures and texts are placed and ordered as the SDL renderer
// places them, and a still view gathers nothing new to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/draw_order.h"
#include "support/harness.h"

namespace {

class DrawListTest : public testsupport::GameTest {
  protected:
    void Resize(int w, int h) {
        S().platform().screenWidth = w;
        S().platform().screenHeight = h;
    }
    std::vector<std::string> Contents(const eng::DrawList& list) {
        std::vector<std::string> out;
        for (auto& it : list.items())
            out.push_back(*it.content);
        return out;
    }
};

// Over a grid of pixels, the page's mapping of a pointer to the world is the one the window and
// the tap-point finder use (to within a pixel), for portrait, 9:21, landscape and odd
// window shapes, with and without the banner's strip.
TEST_F(DrawListTest, APointerMapsToTheWorldAsTheDesktopPickingDoes) {
    struct Scene {
        std::string fixture, scene;
    };
    for (const Scene& sc : std::vector<Scene>{{"desktop", "picking"}, {"../../content", "title"}}) {
        Boot(sc.fixture, sc.scene);
        S().Frames(5);
        for (auto [w, h] : std::vector<std::pair<int, int>>{
                 {540, 960}, {412, 961}, {1280, 720}, {777, 333}, {1080, 1920}}) {
            SCOPED_TRACE(sc.scene + " at " + std::to_string(w) + "x" + std::to_string(h));
            Resize(w, h);
            S().Frames(1);
            eng::DrawList list;
            list.Gather(S().world(), w, h);
            // Views are drawn on whole pixels; picking may place them to the fraction. They
            // agree to within a pixel.
            float tolerance = 1e-3f;
            for (auto& v : list.views())
                if (v.draws) tolerance = std::max({tolerance, 1.0f / v.sx, 1.0f / v.sy});
            int compared = 0;
            for (int y = 0; y <= h; y += h / 37)
                for (int x = 0; x <= w; x += w / 23) {
                    eng::Vec2 px{static_cast<float>(x), static_cast<float>(y)};
                    auto want = eng::ScreenToWorldPoint(S().world(), px);
                    auto got = list.ScreenToWorld(px.x, px.y);
                    ASSERT_EQ(got.has_value(), want.has_value()) << x << ", " << y;
                    if (!want) continue;
                    EXPECT_NEAR(got->x, want->x, tolerance) << x << ", " << y;
                    EXPECT_NEAR(got->y, want->y, tolerance) << x << ", " << y;
                    ++compared;
                }
            EXPECT_GT(compared, 100);
        }
    }
}

// The drawing fixture on a 360 x 960 screen: the 9:16 picture is 360 x 640 between bars of
// 160 px, at 100/3 px per world unit.
TEST_F(DrawListTest, PicturesAreOrderedAndPlacedAsTheWindowDrawsThem) {
    Boot("desktop", "drawing");
    Resize(360, 960);
    S().Frames(1);
    eng::DrawList list;
    list.Gather(S().world(), 360, 960);
    const eng::DrawList::View* scene = nullptr;
    for (auto& v : list.views())
        if (v.draws && v.width == 360 && v.height == 640) scene = &v;
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->y, 160);
    EXPECT_NEAR(scene->sx, 100.0f / 3.0f, 1e-3f);

    std::vector<std::string> order = Contents(list);
    auto where = [&](const std::string& s) {
        std::vector<size_t> found;
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == s) found.push_back(i);
        return found;
    };
    // First (red) and Later (green) at sorting order 0: hierarchy order, the later on top.
    // Under (green, order 1) and Over (red, order 2): sorting order wins over hierarchy.
    std::vector<size_t> red = where("art/red.svg"), green = where("art/green.svg");
    ASSERT_GE(red.size(), 2u);
    ASSERT_GE(green.size(), 2u);
    EXPECT_LT(red[0], green[0]);
    EXPECT_LT(green.back(), red.back());
    EXPECT_TRUE(where("art/blue.svg").empty()) << "the inactive object is not drawn";

    for (auto& it : list.items()) {
        if (*it.content != "art/yellow.png") continue;
        // No size of its own: the picture's natural size at 100 pixels per unit.
        auto p = eng::DrawList::PlacePicture(*scene, it, {120, 60});
        EXPECT_NEAR(p.cx, 180, 0.01f);
        EXPECT_NEAR(p.cy + 160, 480 - 2 * 100.0f / 3.0f, 0.01f);
        EXPECT_NEAR(p.width, 40, 0.01f);
        EXPECT_NEAR(p.height, 20, 0.01f);
    }
}

TEST_F(DrawListTest, AStillViewHasNothingNewToDrawAndAChangeHas) {
    Boot("desktop", "picking");
    S().Frames(30);
    eng::DrawList list;
    EXPECT_TRUE(list.Gather(S().world(), 540, 960));
    list.MarkDrawn();
    for (int i = 0; i < 120; ++i) {
        S().Frames(1);
        ASSERT_FALSE(list.Gather(S().world(), 540, 960)) << "frame " << i;
    }
    EXPECT_TRUE(list.Gather(S().world(), 541, 960)) << "a new window size";
    list.MarkDrawn();
    EXPECT_TRUE(list.Gather(S().world(), 541, 960, "Copied to the clipboard")) << "a notice";
    list.MarkDrawn();
    S().world().Find("High")->SetActive(false);
    EXPECT_TRUE(list.Gather(S().world(), 541, 960, "Copied to the clipboard")) << "a hidden object";
}

}  // namespace
