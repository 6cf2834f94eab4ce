// Camera fitting to screens of every shape, the shared bar camera, and the Japanese localisers.
#include <gtest/gtest.h>

#include "engine/render/screen_layout.h"
#include "engine/scene/world.h"
#include "game/views/screen_fit.h"
#include "support/harness.h"

namespace {

using eng::Camera;
using eng::Rect;

// The expected rectangles are written with at most four decimals, so they are compared to within
// 0.001 of the screen's size.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

class ScreenFit : public testsupport::GameTest {
  protected:
    // Boots, sets the screen, then loads the fitting scene on that screen.
    void Load(int width, int height, const std::string& lang = "en") {
        // The game boots into the title first, so that the screen size is already in place when
        // the fitting scene's components start and read it.
        Boot("desktop", "title", lang);
        S().platform().screenWidth = width;
        S().platform().screenHeight = height;
        S().world().LoadSceneNow("fitting");
        // The components get one frame to start and fit their cameras before a test looks at them.
        S().Frames(1);
    }
    Camera& Cam(const std::string& path) {
        eng::GameObject* o = S().world().FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->GetComponent<Camera>();
    }
    // Looks only at root objects and skips those marked destroyed, so a bar camera that is on its
    // way out is not counted.
    std::vector<eng::GameObject*> BarCameras() {
        std::vector<eng::GameObject*> out;
        for (auto& r : S().world().roots())
            if (r->name() == "Background Color Camera" && !r->destroyed()) out.push_back(r.get());
        return out;
    }
    // A lone camera with an AspectCamera of the given shape, started on the current screen.
    Camera& AspectOn(int width, int height, eng::Vec2 aspect) {
        Boot("desktop", "title");
        S().platform().screenWidth = width;
        S().platform().screenHeight = height;
        auto& obj = S().world().CreateObject("Cam");
        auto& cam = obj.AddComponent<Camera>();
        // The wanted shape is set before the first frame runs, so the component already has it
        // when it does its first fit.
        obj.AddComponent<game::AspectCamera>().aspect = aspect;
        S().Frames(1);
        return cam;
    }
};

TEST_F(ScreenFit, AspectCameraLetterboxesOrPillarboxesToTheWantedShape) {
    // The full side stays at 1 and the other is shortened and centred. For 4:3 on 1080x1920 the
    // height is 1080 * 3 / 4 = 810 pixels, 810 / 1920 = 0.4219, which leaves (1 - 0.4219) / 2 =
    // 0.2891 below. For 9:16 on 1920x1080 the width is 607.5 pixels, or 0.3164.
    struct Case {
        int w, h;
        eng::Vec2 aspect;
        Rect want;
    } cases[] = {
        {1080, 1920, {4, 3}, {0, 0.2891f, 1, 0.4219f}},   // bars top and bottom
        {1080, 1920, {9, 16}, {0, 0, 1, 1}},              // exactly the wanted shape
        {1920, 1080, {9, 16}, {0.3418f, 0, 0.3164f, 1}},  // bars left and right
        {1000, 1000, {1, 2}, {0.25f, 0, 0.5f, 1}},
        {1080, 2340, {9, 16}, {0, 0.0897f, 1, 0.8205f}},  // a phone taller than 16:9
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Camera& cam = AspectOn(c.w, c.h, c.aspect);
        ExpectRect(cam.rect, c.want);
        EXPECT_NEAR(cam.aspect(), c.aspect.x / c.aspect.y, 1e-4);
    }
}

TEST_F(ScreenFit, AspectCameraRefitsWhenTheScreenChangesShape) {
    Camera& cam = AspectOn(1080, 1920, {9, 16});
    ExpectRect(cam.rect, {0, 0, 1, 1});
    // The screen changes under a camera that has already been fitted; a fit done only at the start
    // would keep the full rectangle.
    S().platform().screenWidth = 1920;
    S().platform().screenHeight = 1080;
    S().Frames(1);
    ExpectRect(cam.rect, {0.3418f, 0, 0.3164f, 1});
    cam.SetAspect(2.0f);  // a hand-set aspect is dropped again by the refit
    S().Frames(1);
    EXPECT_NEAR(cam.aspect(), 9.0f / 16.0f, 1e-4);
}

TEST_F(ScreenFit, AspectCameraKeepsItsShapeAboveTheBannersStrip) {
    Camera& cam = AspectOn(1080, 1920, {9, 16});
    eng::ScreenLayout::ReserveBottomStrip(1.6f);
    S().Frames(1);
    Rect r = cam.ScreenRect();
    // The rectangle holds fractions of the screen, so each side is multiplied by its pixel count
    // before the shapes are compared.
    EXPECT_NEAR(r.width * 1080 / (r.height * 1920), 9.0f / 16.0f, 1e-3);
    Rect strip = eng::ScreenLayout::StripArea(1080, 1920);
    EXPECT_GT(strip.height, 0.05f);
    EXPECT_GE(r.y, strip.y + strip.height - 1e-4f);  // nothing of the game under the banner
    // The area still reaches the top edge. As the strip takes more than 0.05 of the height, the
    // height is below 0.95, and on this 9:16 screen the width has to shrink by the same fraction
    // to keep the shape.
    EXPECT_NEAR(r.y + r.height, 1.0f, 1e-4);
}

TEST_F(ScreenFit, OneBarCameraPerSceneDrawsNothingBehindEveryCamera) {
    Load(1080, 1920);
    ExpectRect(Cam("/Main Camera").rect, {0, 0.2891f, 1, 0.4219f});
    ExpectRect(Cam("/Second Camera").rect, {0, 0, 1, 1});
    auto bars = BarCameras();
    // The scene's cameras share a single bar camera; one for each would clear the screen more than
    // once.
    ASSERT_EQ(bars.size(), 1u);
    Camera* bar = bars[0]->GetComponent<Camera>();
    ASSERT_NE(bar, nullptr);
    // The low depth makes it draw before the other cameras, the empty mask leaves out every layer,
    // and the solid clear over the full rectangle paints the bars that the fitted cameras leave
    // free.
    EXPECT_EQ(bar->depth, -99);
    EXPECT_EQ(bar->cullingMask, 0);
    EXPECT_TRUE(bar->clearSolid);
    ExpectRect(bar->rect, {0, 0, 1, 1});
    // The first camera to start sets the colour of the bars.
    EXPECT_NEAR(bar->backgroundColor.r, 10 / 255.0f, 1e-4);
    EXPECT_NEAR(bar->backgroundColor.b, 30 / 255.0f, 1e-4);
    // The shared pointer must refer to the very camera found in the scene, since later cameras
    // rely on it to know that the bars are taken care of.
    EXPECT_EQ(game::AspectCamera::_backgroundCamera.get(), bar);

    // The bar camera belongs to its scene: a new load makes a new one.
    S().world().LoadSceneNow("fitting");
    S().Frames(1);
    auto again = BarCameras();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0], bars[0]);
}

TEST_F(ScreenFit, CameraUtilityFitsItsCamerasOnceThenRemovesItself) {
    // The first and third rows give one shape on two screens: about 1080 by 1291 and 904 by 1080
    // pixels, both 0.837 wide to high. Portrait turns that shape over, giving 1080 by 904 pixels,
    // or 0.4706 of the height 1920.
    struct Case {
        int w, h;
        bool portrait;
        Rect want;
    } cases[] = {
        {1080, 1920, false, {0, 0.1638f, 1, 0.6723f}},
        {1080, 1920, true, {0, 0.2647f, 1, 0.4706f}},
        {1920, 1080, false, {0.2647f, 0, 0.4706f, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) +
                     (c.portrait ? " portrait" : ""));
        Boot("desktop", "title");
        S().platform().screenWidth = c.w;
        S().platform().screenHeight = c.h;
        auto& obj = S().world().CreateObject("Fitter", nullptr);
        // The object stays inactive while its component is added and configured, because the fit
        // happens once, on activation. With an active object it could run before portrait and
        // fixedCamera are set.
        obj.SetActive(false);
        auto& a = S().world().CreateObject("A", &obj).AddComponent<Camera>();
        auto& util = obj.AddComponent<game::CameraUtility>();
        util.portrait = c.portrait;
        util.fixedCamera = {&a};
        obj.SetActive(true);
        ExpectRect(a.rect, c.want);
        // No frame has run since the activation, so both the fit and the removal must be finished
        // by the time SetActive returns.
        EXPECT_EQ(obj.GetComponent<game::CameraUtility>(), nullptr);
    }
}

TEST_F(ScreenFit, CameraUtilityInASceneLeavesTheComponentsAfterItWorking) {
    Load(1080, 2340);
    // The same 1291 pixels of height as on the 1920 screen, now out of 2340: 1291 / 2340 = 0.5517,
    // with (1 - 0.5517) / 2 = 0.2242 left on either side.
    ExpectRect(Cam("/Fitted").rect, {0, 0.2242f, 1, 0.5517f});
    ExpectRect(Cam("/Other Fitted").rect, {0, 0.2242f, 1, 0.5517f});
    eng::GameObject* fitted = S().world().FindPath("/Fitted");
    EXPECT_EQ(fitted->GetComponent<game::CameraUtility>(), nullptr);
    // The camera script after it on the same object was still created.
    EXPECT_NEAR(Cam("/Fitted").orthographicSize, 9.6f * 1.21875f, 1e-4);
}

TEST_F(ScreenFit, CameraScriptWidensTheViewForScreensTallerThanSixteenToNine) {
    // The factor is the screen's height over width, divided by 16 / 9. For 1080x2340 that is
    // 2.16667 / 1.77778 = 1.21875, so the size grows from 9.6 to 11.7. It works downwards too:
    // 1536x2048 gives 0.75 and a size of 7.2.
    struct Case {
        int w, h;
        float factor;
        const char* line;
    } cases[] = {
        {1080, 2340, 1.21875f, "base:1.77778 now:2.16667"},
        {1080, 1920, 1.0f, "base:1.77778 now:1.77778"},
        {1536, 2048, 0.75f, "base:1.77778 now:1.33333"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        Load(c.w, c.h);
        EXPECT_NEAR(Cam("/Tall").orthographicSize, 9.6f * c.factor, 1e-4);
        EXPECT_TRUE(LogHas(c.line));
    }
}

TEST_F(ScreenFit, ACameraComponentWithoutACameraIsAnErrorNamingTheObject) {
    Load(1080, 1920);
    bool named = false;
    // Both names must stand in the same error entry; two separate messages, or a plain log line,
    // would not tell a maintainer which object lacks its camera.
    for (auto& l : Logged())
        if (l.level == eng::LogLevel::Error && l.text.find("CameraScript") != std::string::npos &&
            l.text.find("/No Camera") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
}

TEST_F(ScreenFit, LocalisersShowJapaneseOnlyOnJapaneseDevices) {
    struct Shown {
        std::string poster, plainPoster, badge, greeting, start, keep;
        int greetingSize, startSize, keepSize;
    };
    // Looks every object up again on each call, because the second load replaces the scene and its
    // components.
    auto read = [&] {
        auto& w = S().world();
        auto text = [&](const char* p) { return w.FindPath(p)->GetComponent<eng::Text>(); };
        return Shown{w.FindPath("/Poster")->GetComponent<eng::SpriteRenderer>()->sprite,
                     w.FindPath("/Plain Poster")->GetComponent<eng::SpriteRenderer>()->sprite,
                     w.FindPath("/Badge")->GetComponent<eng::Image>()->sprite,
                     text("/Greeting")->text,
                     text("/Start")->text,
                     text("/Keep")->text,
                     text("/Greeting")->fontSize,
                     text("/Start")->fontSize,
                     text("/Keep")->fontSize};
    };
    Load(1080, 1920, "ja");
    Shown ja = read();
    EXPECT_EQ(ja.poster, "art/poster_ja.png");
    // This poster keeps its English picture on a Japanese device, unlike the one above.
    EXPECT_EQ(ja.plainPoster, "art/poster_en.png");
    EXPECT_EQ(ja.badge, "art/badge_ja.png");
    EXPECT_EQ(ja.greeting, "こんにちは");
    EXPECT_EQ(ja.greetingSize, 36);
    // An empty Japanese text keeps the English one, but the Japanese size still applies.
    EXPECT_EQ(ja.start, "Start");
    EXPECT_EQ(ja.startSize, 30);
    EXPECT_EQ(ja.keep, "そのまま");
    EXPECT_EQ(ja.keepSize, 40);

    // The same scene is loaded again in English. The greeting and start sizes of 40 here show that
    // the 36 and 30 above came from the Japanese settings.
    Load(1080, 1920, "en");
    Shown en = read();
    EXPECT_EQ(en.poster, "art/poster_en.png");
    EXPECT_EQ(en.badge, "art/badge_en.png");
    EXPECT_EQ(en.greeting, "Hello");
    EXPECT_EQ(en.greetingSize, 40);
    EXPECT_EQ(en.start, "Start");
    EXPECT_EQ(en.startSize, 40);
}

}  // namespace
