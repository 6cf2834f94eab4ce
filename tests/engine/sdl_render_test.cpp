// The SDL backend draws a scene as its cameras see it: bars, sorting and hierarchy order, tints,
// pictures at their drawn size (or a magenta box when they cannot be read), aligned Japanese
// text, and a picture cache held to a byte budget that evicts the least recently drawn.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/render/draw_order.h"
#include "engine/render/picture.h"
#include "support/harness.h"
#include "support/temp_folder.h"

namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb At(SDL_Surface* s, int x, int y) {
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    Uint32 px = reinterpret_cast<Uint32*>(row)[x];
    Uint8 r, g, b;
    SDL_GetRGB(px, s->format, &r, &g, &b);
    return {r, g, b};
}

// Columns of the row band [y0, y1) holding bright pixels: first and last, or -1.
std::pair<int, int> BrightColumns(SDL_Surface* s, int y0, int y1) {
    int first = -1, last = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < s->w; ++x) {
            Rgb c = At(s, x, y);
            if (c.r > 160 && c.g > 160 && c.b > 160) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

// A 360 x 960 screen: the 9:16 picture is 360 x 640 with bars of 160 px above and below, at
// 100/3 px per world unit, world (0, 0) at pixel (180, 480).
constexpr int kW = 360, kH = 960;
int Px(float x) {
    return static_cast<int>(180 + x * 100.0f / 3.0f);
}
int Py(float y) {
    return static_cast<int>(480 - y * 100.0f / 3.0f);
}

class SdlDrawing : public testsupport::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot("desktop", "title");
        Resize(kW, kH);
        S().world().LoadSceneNow("drawing");
        S().Frames(1);
    }
    void TearDown() override {
        if (shot_) SDL_FreeSurface(shot_);
        GameTest::TearDown();
    }
    void Resize(int w, int h) {
        S().platform().screenWidth = w;
        S().platform().screenHeight = h;
    }
    SDL_Surface* Shot() {
        if (shot_) SDL_FreeSurface(shot_);
        std::string error;
        shot_ =
            eng::sdl::RenderWorld(S().world(), testsupport::Fixture("desktop"),
                                  S().platform().screenWidth, S().platform().screenHeight, error);
        EXPECT_NE(shot_, nullptr) << error;
        return shot_;
    }
    size_t LogCount(const std::string& text) {
        size_t n = 0;
        for (auto& l : Logged())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    SDL_Surface* shot_ = nullptr;
};

TEST_F(SdlDrawing, CamerasSortingOrderAndHierarchyDecideWhatIsSeen) {
    SDL_Surface* s = Shot();
    ASSERT_NE(s, nullptr);
    const Rgb bar{0, 0, 255}, clear{32, 32, 32}, red{255, 0, 0}, green{0, 255, 0},
        yellow{255, 255, 0}, magenta{255, 0, 255}, black{0, 0, 0};
    struct Probe {
        const char* what;
        int x, y;
        Rgb want;
    } probes[] = {
        {"bar above", 180, 40, bar},
        {"bar below", 180, 930, bar},
        {"camera clear colour", 12, 300, clear},
        {"higher sorting order wins over hierarchy", Px(-2.5f), Py(6), red},
        {"same order: the later object is on top", Px(2.5f), Py(6), green},
        {"PNG at its own size, 100 px per unit", Px(0), Py(2), yellow},
        {"...and no wider", Px(1.2f), Py(2), clear},
        {"missing picture: magenta box", Px(-3), Py(-2), magenta},
        {"broken picture: magenta box", Px(3), Py(-2), magenta},
        {"inactive object is not drawn", Px(0), Py(-2), clear},
        {"colour tints the picture", Px(0), Py(-5), black},
    };
    for (auto& p : probes)
        EXPECT_EQ(At(s, p.x, p.y), p.want) << p.what;
}

// Picking and drawing follow one order: over a grid of points, the object a click picks is
// the one whose colour the screen shows there (a hot-spot shows its panel's picture), and
// what the screen shows is never refused a click by something unseen.
TEST_F(SdlDrawing, AClickPicksWhatIsDrawnOnTop) {
    Resize(540, 960);
    S().world().LoadSceneNow("picking");
    S().Frames(1);
    SDL_Surface* s = Shot();
    ASSERT_NE(s, nullptr);
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    const std::map<std::string, Rgb> colour = {
        {"Low", red}, {"High", green}, {"Panel", blue}, {"Spot", blue}, {"Knob", green}};
    eng::World& w = S().world();
    std::map<std::string, int> picked;
    for (float y = -9.375f; y < 9.6f; y += 0.25f)
        for (float x = -5.3f; x < 5.4f; x += 0.25f) {
            auto px = eng::WorldToScreenPoint(w, {x, y});
            ASSERT_TRUE(px.has_value());
            Rgb seen = At(s, static_cast<int>(px->x), static_cast<int>(px->y));
            eng::GameObject* o = w.PickAt({x, y});
            if (!o) {
                EXPECT_EQ(seen, (Rgb{32, 32, 32})) << "nothing picked at " << x << ", " << y;
                continue;
            }
            ++picked[o->name()];
            ASSERT_TRUE(colour.count(o->name())) << o->name();
            EXPECT_EQ(seen, colour.at(o->name())) << o->name() << " at " << x << ", " << y;
        }
    // Each case was met: the overlap, the hot-spot, the covered knob and the unseen ghost.
    EXPECT_GT(picked["Low"], 0);
    EXPECT_GT(picked["High"], 0);
    EXPECT_GT(picked["Spot"], 0);
    EXPECT_GT(picked["Panel"], 0);
    EXPECT_EQ(picked["Knob"], 0);
    EXPECT_EQ(picked["Ghost"], 0);
}

// Opaque pictures drawn upright are copied, not blended; faded or turned ones still blend.
TEST_F(SdlDrawing, AnOpaquePictureFadedOrTurnedStillLetsTheBackgroundThrough) {
    auto* photo = S().world().FindPath("/Photo");
    photo->GetComponent<eng::SpriteRenderer>()->color = {1, 1, 1, 0.5f};
    SDL_Surface* s = Shot();
    ASSERT_NE(s, nullptr);
    Rgb half = At(s, Px(0), Py(2));
    EXPECT_NEAR(half.r, (255 + 32) / 2, 3);
    EXPECT_NEAR(half.b, 32 / 2, 3);

    photo->GetComponent<eng::SpriteRenderer>()->color = {1, 1, 1, 1};
    photo->transform.localEulerAngles.z = 45;
    s = Shot();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(At(s, Px(0), Py(2)), (Rgb{255, 255, 0}));
    // The 2 x 1 unit photo turned by 45 degrees leaves its old corners to the background.
    EXPECT_EQ(At(s, Px(-0.95f), Py(2.45f)), (Rgb{32, 32, 32}));
}

// A picture far larger than the view with only a corner on it (a stage backdrop seen through
// the room's camera) draws that corner, at the same place and scale, and nothing else.
TEST_F(SdlDrawing, AHugePictureMostlyOffTheViewDrawsItsCornerOnly) {
    struct Case {
        float x, y;  // the picture's centre; it is 4320 x 7680 units
        float inX, inY, outX, outY;
    } cases[] = {
        {2157, 3837, 0, 0, -4, -4},      // its lower-left corner at (-3, -3)
        {-2157, -3837, 0, 0, 4, 4},      // its upper-right corner at (3, 3)
        {-2165, 0, -5.2f, 0, -4.5f, 0},  // only a strip at the left edge
    };
    auto* photo = S().world().FindPath("/Photo");
    auto* sr = photo->GetComponent<eng::SpriteRenderer>();
    sr->sprite = "art/red.svg";
    sr->size = {4320, 7680};
    for (auto& c : cases) {
        photo->transform.localPosition = {c.x, c.y, 0};
        SDL_Surface* s = Shot();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(At(s, Px(c.inX), Py(c.inY)), (Rgb{255, 0, 0})) << c.x << ", " << c.y;
        EXPECT_NE(At(s, Px(c.outX), Py(c.outY)), (Rgb{255, 0, 0})) << c.x << ", " << c.y;
    }
}

TEST_F(SdlDrawing, ADownloadedPictureIsDrawnFromMemory) {
    eng::Picture pic;
    pic.width = 20;
    pic.height = 10;
    for (int i = 0; i < pic.width * pic.height; ++i)
        pic.rgba.insert(pic.rgba.end(), {0, 255, 255, 255});
    auto name = eng::MakeSprite(pic, {0, 0, 20, 10}, {0.5f, 0.5f}, "test banner");
    ASSERT_TRUE(name);
    auto* photo = S().world().FindPath("/Photo")->GetComponent<eng::SpriteRenderer>();
    photo->sprite = *name;
    SDL_Surface* s = Shot();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(At(s, Px(0), Py(2)), (Rgb{0, 255, 255}));
    // Its own size at 100 px per unit: 0.2 x 0.1 units.
    EXPECT_EQ(At(s, Px(0.3f), Py(2)), (Rgb{32, 32, 32}));
}

TEST_F(SdlDrawing, JapaneseTextIsDrawnAlignedToItsPosition) {
    SDL_Surface* s = Shot();
    ASSERT_NE(s, nullptr);
    // "ああ" starts at x = -5 and "漢字" ends at x = 5; each is about 2 x 26.7 px wide.
    auto [first, last] = BrightColumns(s, Py(-7.5f) - 20, Py(-7.5f) + 20);
    ASSERT_GE(first, 0) << "no text drawn";
    EXPECT_NEAR(first, Px(-5), 4);
    EXPECT_NEAR(last, Px(5), 4);
    bool middle = false;
    for (int y = Py(-7.5f) - 20; y < Py(-7.5f) + 20; ++y)
        for (int x = Px(-1); x < Px(1); ++x)
            if (At(s, x, y).r > 160) middle = true;
    EXPECT_FALSE(middle) << "each text keeps to its own side";
}

// Drawn in a scene, a word with a descender reaches as far below the baseline as the font
// draws it: nothing of the drawing cuts the text's picture short.
TEST_F(SdlDrawing, DescendersAreDrawnBelowTheBaseline) {
    auto& word = S().world().CreateObject("Word");
    word.transform.localPosition = {0, -3.5f, 0};
    auto& t = word.AddComponent<eng::Text>();
    t.fontSize = 150;  // 50 pixels on this screen
    t.color = {1, 1, 1, 1};
    auto lowestInk = [&](const std::string& text) {
        t.text = text;
        SDL_Surface* s = Shot();
        int lowest = -1;
        for (int y = Py(-3.5f) - 60; y < Py(-3.5f) + 60; ++y)
            for (int x = 0; x < s->w; ++x)
                if (At(s, x, y).r > 160 && At(s, x, y).g > 160) lowest = y;
        return lowest;
    };
    struct Case {
        const char* deep;
        const char* flat;  // the same letters without the descender
    } cases[] = {{"games", "ames"}, {"say", "sa"}};
    for (const Case& c : cases) {
        int flat = lowestInk(c.flat);
        int deep = lowestInk(c.deep);
        ASSERT_GE(flat, 0) << "no text drawn";
        EXPECT_GE(deep - flat, 50 / 5) << c.deep << ": the descender is cut short";
    }
}

TEST(SdlText, TheFontFoundRendersKanaKanjiAndLatinWithoutBoxes) {
    std::string error;
    std::string file = eng::sdl::FindJapaneseFont(error);
    ASSERT_FALSE(file.empty()) << error;
    eng::sdl::TextRasterizer text(file);
    TTF_Font* font = text.Font(32);
    ASSERT_NE(font, nullptr);
    for (Uint32 c : {0x3042u, 0x30A2u, 0x6F22u, 0x8131u, 0x51FAu, static_cast<Uint32>('A')})
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << std::hex << c;
}

TEST(SdlText, LongLinesWrapBetweenWordsOrBetweenJapaneseCharacters) {
    std::string error;
    eng::sdl::TextRasterizer text(eng::sdl::FindJapaneseFont(error));
    TTF_Font* font = text.Font(20);
    ASSERT_NE(font, nullptr);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, "あいう", &w, &h);
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"あいうえおかきくけ", w, {"あいう", "えおか", "きくけ"}},
        {"one two three", 0, {"one two three"}},
        {"first\nsecond", 0, {"first", "second"}},
        {"あいう漢字", w + 2, {"あいう", "漢字"}},
    };
    int wordWidth = 0;
    TTF_SizeUTF8(font, "three", &wordWidth, &h);
    auto words = eng::sdl::WrapText(font, "one two three", wordWidth + 2);
    for (auto& line : words) {
        int lw = 0;
        TTF_SizeUTF8(font, line.c_str(), &lw, &h);
        EXPECT_LE(lw, wordWidth + 2) << line;
        EXPECT_NE(line.front(), ' ') << "a wrapped line does not start with the space";
    }
    EXPECT_EQ(words.back(), "three");
    for (auto& c : cases)
        EXPECT_EQ(eng::sdl::WrapText(font, c.text, c.width), c.lines) << c.text;
}

// Rows of the columns [x0, x1) of a rendered text block holding ink, as runs [top, bottom].
std::vector<std::pair<int, int>> InkBands(SDL_Surface* s, int x0, int x1) {
    std::vector<std::pair<int, int>> bands;
    bool inside = false;
    for (int y = 0; y < s->h; ++y) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; ++x) {
            Uint8 r, g, b, a;
            Uint32 px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
            SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
            ink = a > 96;
        }
        if (ink && !inside) bands.push_back({y, y});
        if (ink) bands.back().second = y;
        inside = ink;
    }
    return bands;
}

TEST(SdlText, LatinIsProportionalJapaneseHasItsOwnFaceAndDescendersShowOnEveryLine) {
    std::string error;
    eng::sdl::FontFaces faces = eng::sdl::FindFonts(error);
    ASSERT_FALSE(faces.japanese.empty()) << error;
    eng::sdl::TextRasterizer text(faces);
    const int px = 48;
    TTF_Font* latin = text.FontFor("games", px);
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(text.FontFor("ゲームを遊ぶ", px), text.Font(px)) << "Japanese in the Japanese face";
    int narrow = 0, wide = 0, h = 0;
    TTF_SizeUTF8(latin, "iiii", &narrow, &h);
    TTF_SizeUTF8(latin, "mmmm", &wide, &h);
    EXPECT_LT(narrow * 2, wide) << "Latin letters take their own widths";

    // Each line: an "a" standing on the baseline, then a letter that reaches below it.
    for (const char* deep : {"g", "y"}) {
        SCOPED_TRACE(deep);
        std::string line = std::string("a") + deep;
        SDL_Surface* block = text.Render(line + "\n" + line, px, 0, eng::TextAlign::Left);
        ASSERT_NE(block, nullptr);
        int aWidth = 0;
        TTF_SizeUTF8(latin, "a", &aWidth, &h);
        SDL_LockSurface(block);
        auto a = InkBands(block, 0, aWidth - 1);
        auto g = InkBands(block, aWidth + 1, block->w);
        SDL_UnlockSurface(block);
        ASSERT_EQ(a.size(), 2u) << "two lines of \"a\"";
        ASSERT_EQ(g.size(), 2u) << "two lines, apart";
        for (size_t i = 0; i < 2; ++i) {
            int baseline = a[i].second;
            // The descender of VL PGothic's "g" reaches a quarter of the size below the line.
            EXPECT_GE(g[i].second - baseline, px / 5) << "line " << i << ": the descender is cut";
            EXPECT_LT(g[i].second, block->h) << "inside the text's block";
        }
        EXPECT_LT(g[0].second, a[1].first)
            << "the first line's descender stays above the second line";
        SDL_FreeSurface(block);
    }
}

// Draws with one renderer over several frames, as the window does.
class SdlCache : public SdlDrawing {
  protected:
    void SetUp() override {
        SdlDrawing::SetUp();
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 720, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        std::string error;
        text_ = std::make_unique<eng::sdl::TextRasterizer>(eng::sdl::FindJapaneseFont(error));
        scene_ = std::make_unique<eng::sdl::SceneRenderer>(
            renderer_, testsupport::Fixture("desktop"), text_.get());
    }
    void TearDown() override {
        scene_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
        SdlDrawing::TearDown();
    }
    bool Frame(int w = kW, int h = kH) {
        bool changed = scene_->Prepare(S().world(), w, h);
        scene_->Draw();
        return changed;
    }
    bool Cached(const std::string& key) {
        auto names = scene_->CachedNames();
        return std::find(names.begin(), names.end(), key) != names.end();
    }
    // A new renderer whose cache keeps at most `bytes` beyond what a frame uses.
    void UseBudget(size_t bytes) {
        scene_ = std::make_unique<eng::sdl::SceneRenderer>(
            renderer_, testsupport::Fixture("desktop"), text_.get(), bytes);
    }
    // The pixels of the window area the last frame was drawn on.
    std::vector<Uint32> Pixels(int w = kW, int h = kH) {
        SDL_RenderFlush(renderer_);
        std::vector<Uint32> out;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) +
                                                  y * target_->pitch);
            out.insert(out.end(), row, row + w);
        }
        return out;
    }
    void Show(const char* path, bool on) { S().world().FindPath(path)->SetActive(on); }
    // The bytes of what the world shows now, drawn by a renderer that keeps nothing else.
    size_t InUseBytes() {
        eng::sdl::SceneRenderer probe(renderer_, testsupport::Fixture("desktop"), text_.get(), 0);
        probe.Prepare(S().world(), kW, kH);
        probe.Draw();
        return probe.CachedBytes();
    }
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::sdl::TextRasterizer> text_;
    std::unique_ptr<eng::sdl::SceneRenderer> scene_;
};

TEST_F(SdlCache, PicturesAreRasterisedAtTheirDrawnSizeAndWithoutABudgetReleasedWhenNotShown) {
    UseBudget(0);
    Frame();
    EXPECT_TRUE(Cached("picture art/red.svg 67x67"));
    EXPECT_TRUE(Cached("picture art/yellow.png"));
    EXPECT_FALSE(Cached("picture art/blue.svg 67x67")) << "an inactive object's picture";

    S().world().FindPath("/Photo")->SetActive(false);
    S().world().FindPath("/Hidden")->SetActive(true);
    Frame();
    EXPECT_FALSE(Cached("picture art/yellow.png"));
    EXPECT_TRUE(Cached("picture art/blue.svg 67x67"));

    // A window twice the size draws the vector pictures anew, sharp, and drops the small ones.
    Resize(720, 1920);
    S().Frames(1);
    Frame(720, 1920);
    EXPECT_TRUE(Cached("picture art/red.svg 133x133"));
    EXPECT_FALSE(Cached("picture art/red.svg 67x67"));
}

TEST_F(SdlCache, TheCacheEvictsTheLeastRecentlyDrawnOnceOverItsBudget) {
    UseBudget(SIZE_MAX);
    Frame();
    const size_t all = scene_->CachedBytes();
    ASSERT_TRUE(Cached("picture art/yellow.png"));

    // A budget of exactly what the full frame takes.
    UseBudget(all);
    Frame();
    EXPECT_EQ(scene_->CachedBytes(), all);
    // Pictures no longer shown stay while the budget holds them...
    Show("/Photo", false);
    S().Frames(1);
    Frame();
    Show("/Left", false);
    S().Frames(1);
    Frame();
    EXPECT_TRUE(Cached("picture art/yellow.png"));
    EXPECT_TRUE(Cached("text 27 0 0 ああ"));
    // ...and a new one makes room by evicting the one drawn longest ago (the photo, 80 KB);
    // the text, drawn later, and everything on screen stay.
    Show("/Hidden", true);
    S().Frames(1);
    Frame();
    EXPECT_FALSE(Cached("picture art/yellow.png"));
    EXPECT_TRUE(Cached("text 27 0 0 ああ"));
    EXPECT_TRUE(Cached("picture art/blue.svg 67x67"));
    EXPECT_TRUE(Cached("picture art/red.svg 67x67"));
    EXPECT_LE(scene_->CachedBytes(), all);
    // Shown again: rasterised again; the text, now the oldest, goes to make room, and as this
    // frame alone takes more than the budget, the cache holds just what it shows.
    Show("/Photo", true);
    S().Frames(1);
    Frame();
    EXPECT_TRUE(Cached("picture art/yellow.png"));
    EXPECT_FALSE(Cached("text 27 0 0 ああ"));
    size_t shown = InUseBytes();
    ASSERT_GT(shown, all);
    EXPECT_EQ(scene_->CachedBytes(), shown);
}

TEST_F(SdlCache, WhatAFrameShowsStaysCachedEvenOverTheBudget) {
    UseBudget(1);
    Frame();
    EXPECT_TRUE(Cached("picture art/yellow.png"));
    EXPECT_TRUE(Cached("picture art/red.svg 67x67"));
    size_t all = scene_->CachedBytes();
    Show("/Photo", false);
    S().Frames(1);
    Frame();
    EXPECT_FALSE(Cached("picture art/yellow.png"));
    EXPECT_EQ(scene_->CachedBytes(), all - 200 * 100 * 4);
}

TEST_F(SdlCache, FramesLookTheSameWhateverTheCacheKeptOrEvicted) {
    // Reference frames from a renderer that keeps everything.
    UseBudget(SIZE_MAX);
    Frame();
    auto full = Pixels();
    Show("/Photo", false);
    Show("/Over", false);
    Show("/Hidden", true);
    S().Frames(1);
    Frame();
    auto other = Pixels();
    ASSERT_NE(full, other);
    for (size_t budget : {size_t{0}, size_t{1}, size_t{40000}, size_t{200000}}) {
        SCOPED_TRACE(budget);
        UseBudget(budget);
        for (int round = 0; round < 3; ++round) {
            bool first = round % 2 == 0;
            Show("/Photo", first);
            Show("/Over", first);
            Show("/Hidden", !first);
            S().Frames(1);
            Frame();
            EXPECT_EQ(Pixels(), first ? full : other) << "round " << round;
        }
    }
}

TEST_F(SdlCache, APictureDrawnLargerThanTheTargetIsRasterisedWithNoMorePixelsThanIt) {
    // Red at 2 x 2 units times 40 is 2667 px a side on a 360 x 960 target.
    S().world().FindPath("/Over")->transform.localScale = {40, 40, 1};
    S().Frames(1);
    Frame();
    std::string red;
    for (auto& name : scene_->CachedNames())
        if (name.rfind("picture art/red.svg ", 0) == 0 && name != "picture art/red.svg 67x67")
            red = name;
    ASSERT_FALSE(red.empty());
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(red.c_str(), "picture art/red.svg %dx%d", &w, &h), 2);
    EXPECT_LE(w * h, kW * kH);
    EXPECT_NEAR(w, h, 1) << "the picture keeps its shape";
    EXPECT_EQ(At(target_, 180, 480), (Rgb{255, 0, 0})) << "and still covers the screen";
}

TEST_F(SdlCache, AnUnreadablePictureIsReportedOnceByName) {
    Frame();
    S().Frames(1);
    Frame();
    EXPECT_EQ(LogCount("Cannot load picture art/nowhere.svg"), 1u);
    EXPECT_EQ(LogCount("Cannot load picture art/broken.png"), 1u);
}

TEST_F(SdlCache, AStillViewNeedsNoNewFrameUntilSomethingShownChanges) {
    EXPECT_TRUE(Frame());
    S().Frames(3);
    EXPECT_FALSE(Frame());
    S().world().FindPath("/Label")->GetComponent<eng::Text>()->text = "1234";
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Frame());
    S().world().FindPath("/Over")->transform.localEulerAngles.z = 45;
    EXPECT_TRUE(Frame());
    // The share notice is drawn over everything, near the bottom, and goes again.
    EXPECT_EQ(BrightColumns(target_, 800, 832).first, -1);
    scene_->SetNotice("Copied to the clipboard");
    EXPECT_TRUE(Frame());
    EXPECT_GE(BrightColumns(target_, 800, 832).first, 0);
    scene_->SetNotice("");
    EXPECT_TRUE(Frame());
    EXPECT_EQ(BrightColumns(target_, 800, 832).first, -1);
}

TEST_F(SdlCache, WindowPixelsMapToWorldThroughTheCameraAndNotThroughTheBars) {
    Frame();
    auto centre = scene_->ScreenToWorld(180, 480);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 0, 1e-3);
    EXPECT_NEAR(centre->y, 0, 1e-3);
    auto p = scene_->ScreenToWorld(static_cast<float>(Px(2.5f)), static_cast<float>(Py(6)));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 2.5f, 0.05f);
    EXPECT_NEAR(p->y, 6.0f, 0.05f);
    EXPECT_FALSE(scene_->ScreenToWorld(180, 40)) << "a tap on a bar reaches nothing";
}

TEST_F(SdlCache, APictureChangedOnDiskIsDrawnAnewOnceThePicturesAreForgotten) {
    testsupport::TempFolder content;
    std::filesystem::copy(testsupport::Fixture("desktop") / "art", content / "art");
    scene_ = std::make_unique<eng::sdl::SceneRenderer>(renderer_, content.Path(), text_.get());
    Frame();
    const auto red = Pixels();
    ASSERT_TRUE(Cached("text 27 0 0 ああ"));
    std::filesystem::copy_file(content / "art/green.svg", content / "art/red.svg",
                               std::filesystem::copy_options::overwrite_existing);
    S().world().MarkDirty();
    Frame();
    EXPECT_EQ(Pixels(), red) << "the picture drawn is the one read before";
    scene_->ForgetPictures();
    Frame();
    EXPECT_NE(Pixels(), red) << "read again";
    EXPECT_TRUE(Cached("picture art/red.svg 67x67"));
    EXPECT_TRUE(Cached("text 27 0 0 ああ")) << "texts stay";
}

}  // namespace
