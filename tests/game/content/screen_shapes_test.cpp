// Every screen of the shipped game stays whole on windows from a tall phone to a tablet and
// beyond: each button lies wholly inside the picture, above the banner's strip, and a click at
// its centre reaches it; headings fit; a full-screen dimming takes every click on the picture.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <array>
#include <filesystem>

#include "engine/backend/sdl/sdl_text.h"
#include "engine/input/collider.h"
#include "engine/render/draw_order.h"
#include "engine/render/screen_layout.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "support/harness.h"

namespace {

const std::string kMain = "/FrameManager/Main/";
// Font sizes and text boxes are given in design pixels, 100 to a world unit.
constexpr float kDesignPixelsPerUnit = 100;

struct Shape {
    int w, h;
};

// From taller than 9:21 to wider than 3:4, landscape included.
const Shape kShapes[] = {{400, 1800},  {900, 2100},  {1080, 2400}, {450, 1000},
                         {1080, 1920}, {1536, 2048}, {1400, 800}};

class ScreenShapes : public testsupport::GameTest {
  protected:
    void BootAt(Shape s, const std::string& scene, const std::string& lang) {
        options_.ads = "house";
        ClearData();
        Boot("../../content", scene, lang);
        S().platform().screenWidth = s.w;
        S().platform().screenHeight = s.h;
        S().Frames(2);
        ASSERT_GT(eng::ScreenLayout::BottomStrip(), 0) << "the house banner keeps its strip";
    }
    eng::World& W() { return S().world(); }
    float Bottom() {
        float h = static_cast<float>(S().platform().screenHeight);
        return h - h * eng::ScreenLayout::StripArea(S().platform().screenWidth,
                                                    S().platform().screenHeight)
                           .height;
    }
    // The rectangle lies on the screen inside a camera's picture, above the banner's strip.
    void ExpectOnScreen(const std::string& what, eng::Rect r) {
        const float w = static_cast<float>(S().platform().screenWidth);
        // Corners a hair inside, so a button flush with the picture's edge counts as shown.
        float ix = r.width * 0.01f, iy = r.height * 0.01f;
        for (eng::Vec2 corner : {eng::Vec2{r.x + ix, r.y + iy},
                                 {r.x + r.width - ix, r.y + iy},
                                 {r.x + ix, r.y + r.height - iy},
                                 {r.x + r.width - ix, r.y + r.height - iy}}) {
            std::optional<eng::Vec2> px = eng::WorldToScreenPoint(W(), corner);
            ASSERT_TRUE(px.has_value()) << what << ": a corner lies outside every camera's view";
            EXPECT_TRUE(px->x >= 0 && px->x <= w && px->y >= 0 && px->y <= Bottom())
                << what << ": a corner shows at (" << px->x << ", " << px->y << ")";
        }
    }
    // The button is wholly shown and a click at its centre reaches it.
    void ExpectWhole(const std::string& path) {
        eng::GameObject* o = S().Resolve(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        auto* col = o->GetComponent<eng::Collider>();
        ASSERT_NE(col, nullptr) << path;
        eng::Rect r = col->WorldRect();
        ExpectOnScreen(path, r);
        eng::TapPoint at = eng::FindTapPoint(W(), *o);
        ASSERT_TRUE(at.pixel.has_value()) << path << " " << at.why;
        std::optional<eng::Vec2> centre =
            eng::WorldToScreenPoint(W(), {r.x + r.width / 2, r.y + r.height / 2});
        ASSERT_TRUE(centre.has_value()) << path;
        EXPECT_NEAR(at.pixel->x, centre->x, 1.0f) << path << ": its centre is covered";
        EXPECT_NEAR(at.pixel->y, centre->y, 1.0f) << path << ": its centre is covered";
    }
    // The text, laid out by the desktop's text drawing at design size, is wholly shown, and a
    // text wrapped in a box fits its box.
    void ExpectTextWhole(const std::string& path) {
        eng::GameObject* o = S().Resolve(path);
        ASSERT_NE(o, nullptr) << path;
        auto* t = o->GetComponent<eng::Text>();
        ASSERT_NE(t, nullptr) << path;
        int box = static_cast<int>(t->size.x * kDesignPixelsPerUnit);
        SDL_Surface* block = text_->Render(t->text, t->fontSize, box, t->alignment);
        ASSERT_NE(block, nullptr) << path;
        float bw = static_cast<float>(block->w) / kDesignPixelsPerUnit;
        float bh = static_cast<float>(block->h) / kDesignPixelsPerUnit;
        SDL_FreeSurface(block);
        if (t->size.y > 0) {
            EXPECT_LE(bh, t->size.y) << path << ": the wrapped text is taller than its box";
        }
        eng::Vec3 p = o->WorldPosition();
        ExpectOnScreen(path + " \"" + t->text + "\"", {p.x - bw / 2, p.y - bh / 2, bw, bh});
    }
    // Every click on the game's picture goes to the dimming or to what lies on it (under
    // `owner`, by default the dimming itself), and the dimming's picture covers every point the
    // cameras show.
    void ExpectCoversTheScreen(const std::string& path, std::string owner = {}) {
        eng::GameObject* dim = S().Resolve(path);
        ASSERT_NE(dim, nullptr) << path;
        ASSERT_TRUE(dim->activeInHierarchy()) << path;
        eng::GameObject* top = owner.empty() ? dim : S().Resolve(owner);
        ASSERT_NE(top, nullptr) << owner;
        eng::Rect pic{};
        if (auto* sr = dim->GetComponent<eng::SpriteRenderer>()) {
            eng::Vec3 p = dim->WorldPosition();
            pic = {p.x - sr->size.x / 2, p.y - sr->size.y / 2, sr->size.x, sr->size.y};
        } else if (auto* im = dim->GetComponent<eng::Image>()) {
            eng::Vec3 p = dim->WorldPosition();
            pic = {p.x - im->size.x / 2, p.y - im->size.y / 2, im->size.x, im->size.y};
        }
        int shown = 0;
        const int w = S().platform().screenWidth;
        for (int i = 0; i < 24; ++i)
            for (int j = 0; j < 48; ++j) {
                eng::Vec2 px{(static_cast<float>(i) + 0.5f) * static_cast<float>(w) / 24,
                             (static_cast<float>(j) + 0.5f) * Bottom() / 48};
                std::optional<eng::Vec2> world = eng::ScreenToWorldPoint(W(), px);
                if (!world) continue;  // a bar beside the picture: nothing there to tap
                ++shown;
                EXPECT_TRUE(world->x >= pic.x && world->x <= pic.x + pic.width &&
                            world->y >= pic.y && world->y <= pic.y + pic.height)
                    << path << " does not dim (" << px.x << ", " << px.y << ")";
                auto hits = eng::CollidersAt(W(), *world);
                bool onIt = false;
                for (eng::GameObject* o = hits.empty() ? nullptr : hits.front().object; o;
                     o = o->parent())
                    onIt = onIt || o == top;
                EXPECT_TRUE(onIt) << "a click at (" << px.x << ", " << px.y << ") goes to "
                                  << (hits.empty() ? "nothing" : hits.front().object->Path())
                                  << " under " << path;
            }
        EXPECT_GT(shown, 24 * 48 / 4) << "the picture takes a fair part of the screen";
    }
    void Step(const std::string& path) {
        Tap(path);
        S().Wait(0.3);
    }

    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        text_ = std::make_unique<eng::sdl::TextRasterizer>(eng::sdl::FindFonts(error));
        ASSERT_TRUE(text_->ok()) << error;
    }
    std::unique_ptr<eng::sdl::TextRasterizer> text_;
};

TEST_F(ScreenShapes, TitleHowToAndInformationScreensStayWhole) {
    for (Shape s : kShapes)
        for (const char* lang : {"en", "ja"}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " " + lang);
            BootAt(s, "title", lang);
            for (const char* b : {"NewGame", "HowTo", "Infomation", "Share", "Facebook", "Twitter",
                                  "Line", "MoreApp"})
                ExpectWhole(std::string("/Title/") + b);
            // The banner reaches past the screen's sides; its strip takes the click.
            eng::TapPoint banner = eng::FindTapPoint(W(), *S().Resolve("/HouseAdBanner/Body"));
            ASSERT_TRUE(banner.pixel.has_value()) << banner.why;
            EXPECT_GT(banner.pixel->y, Bottom());
            ExpectTextWhole("/Title/Name");
            ExpectTextWhole("/Title/Sub");
            Step("/Title/NewGame");
            ExpectWhole("/HowTo/Start");
            ExpectTextWhole("/HowTo/Heading");
            ExpectTextWhole("/HowTo/Text");
            Step("/HowTo/Back");
            Step("/Title/HowTo");
            ExpectWhole("/HowTo/Back");
            Step("/HowTo/Back");
            Step("/Title/Infomation");
            for (const char* b : {"Tellwick", "Vexlo", "Back"})
                ExpectWhole(std::string("/Infomation/") + b);
            ExpectTextWhole("/Infomation/Text");
        }
}

TEST_F(ScreenShapes, RoomViewsPanelsItemDetailHintBoxesAndAdsStayWhole) {
    for (Shape s : kShapes)
        for (const char* lang : {"en", "ja"}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " " + lang);
            BootAt(s, "main", lang);
            for (const char* b : {"/GUI/Back", "/GUI/Hint", "/ItemManager/Mag"})
                ExpectWhole(b);
            for (int i = 0; i < 6; ++i)
                ExpectWhole("/ItemManager/slots/slot" + std::to_string(i));
            for (const char* b : {"ToLeft", "ToRight", "ToWindow", "ToDesk"})
                ExpectWhole(kMain + "N/" + b);

            // A panel: the cans on the kitchen shelf.
            Step(kMain + "N/ToRight");
            Step(kMain + "E/ToShelf");
            Step(kMain + "Shelf/ToCans");
            for (int i = 0; i < 8; ++i)
                ExpectWhole(kMain + "CanPanel/Panel/D" + std::to_string(i));
            ExpectWhole(kMain + "CanPanel/Back");
            Step(kMain + "CanPanel/Back");
            Step(kMain + "Shelf/Back");
            Step(kMain + "E/ToLeft");

            // The item detail opens on a pick-up and dims everything, the bar and buttons too.
            Step(kMain + "N/ToWindow");
            Step(kMain + "Window/GetBoard4");
            ExpectCoversTheScreen("/ItemManager/ItemDetail");
            ExpectWhole("/ItemManager/ItemDetail/Close");
            Step("/ItemManager/ItemDetail/Close");

            // The box shown without a network, then the hint's question box and its video.
            S().platform().network = false;
            Step("/GUI/Hint");
            ExpectCoversTheScreen("/HintManager/NoNetwork");
            ExpectWhole("/HintManager/NoNetwork/Close");
            ExpectTextWhole("/HintManager/NoNetwork/Text");
            Step("/HintManager/NoNetwork/Close");
            S().platform().network = true;
            Step("/GUI/Hint");
            ExpectCoversTheScreen("/HintManager/AdMessageBox");
            ExpectWhole("/HintManager/AdMessageBox/Yes");
            ExpectWhole("/HintManager/AdMessageBox/No");
            ExpectTextWhole("/HintManager/AdMessageBox/Text");
            Step("/HintManager/AdMessageBox/Yes");
            ExpectCoversTheScreen("/HouseAdRewarded/Backdrop", "/HouseAdRewarded");
            ExpectWhole("/HouseAdRewarded/Close");
            S().Wait(5.5);
            Step("/HouseAdRewarded/Close");
            ExpectWhole("/HintManager/HintDetail/TapToNext");
            ExpectTextWhole("/HintManager/HintDetail/Hints/hint1/frame1/Page");
            Step("/HintManager/HintDetail/TapToNext");
            ExpectWhole("/HintManager/HintDetail/TapToClose");
            Step("/HintManager/HintDetail/TapToClose");

            // Back to the title: the question first, then the interstitial.
            Step("/GUI/Back");
            ExpectCoversTheScreen("/GUI/LeaveBox");
            ExpectWhole("/GUI/LeaveBox/Yes");
            ExpectWhole("/GUI/LeaveBox/Stay");
            ExpectTextWhole("/GUI/LeaveBox/Text");
            Step("/GUI/LeaveBox/Yes");
            ExpectCoversTheScreen("/HouseAdInterstitial/Backdrop", "/HouseAdInterstitial");
            ExpectWhole("/HouseAdInterstitial/Close");
            ExpectWhole("/HouseAdInterstitial/Open");
        }
}

TEST_F(ScreenShapes, TheEndingStaysWhole) {
    for (Shape s : kShapes)
        for (const char* lang : {"en", "ja"}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " " + lang);
            BootAt(s, "ed", lang);
            S().Wait(2.6);  // the white cover slides away
            ExpectTextWhole("/GUI/Escaped");
            ExpectTextWhole("/GUI/Rank");
            for (const char* b :
                 {"Share", "MoreApp", "Review", "Twitter", "Line", "Facebook", "BackToTitle"})
                ExpectWhole(std::string("/GUI/") + b);
        }
}

}  // namespace

// A replay resizes the window as a player does; the game refits at once, and the picture the
// desktop draws shows the whole design picture with bars above and below on a tall window.
TEST(ScreenShapesReplay, AResizedWindowIsRefittedAndDrawnWhole) {
    std::filesystem::path dir = testsupport::MakeTempDir();
    std::string shot = (dir / "tall.png").string();
    std::string out;
    EXPECT_EQ(testsupport::RunReplayText("../../content",
                                         "start main\nscreen 400x1800\nscreenshot " + shot +
                                             "\ntap /FrameManager/Main/N/ToLeft\nexpect view W\n",
                                         out),
              0)
        << out;
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgb, nullptr);
    auto at = [&](int x, int y) {
        const Uint8* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(rgb->w, 400);
    EXPECT_EQ(rgb->h, 1800);
    // The 400 x 711 picture stands in the middle of the space above the banner's strip.
    const std::array<int, 3> bar{12, 11, 18};
    EXPECT_EQ(at(200, 20), bar) << "a bar above the picture";
    EXPECT_NE(at(2, 700), bar) << "the picture reaches the window's left edge";
    EXPECT_NE(at(397, 700), bar) << "the picture reaches the window's right edge";
    SDL_FreeSurface(rgb);
    std::filesystem::remove_all(dir);

    EXPECT_EQ(testsupport::RunReplayText("../../content", "start main\nscreen 10x10\n", out), 2);
    EXPECT_NE(out.find("screen WIDTHxHEIGHT"), std::string::npos) << out;
}
