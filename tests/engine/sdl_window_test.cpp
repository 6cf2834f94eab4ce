// The game binary in a window: screenshots in both languages with SDL's offscreen driver, the
// replay screenshot command, and a clear refusal when there is no display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "support/harness.h"

namespace {

using testsupport::Binary;
using testsupport::RunCommand;

// Runs the game as a child process and judges it by its exit code, its printed output and the PNG
// files it writes, which are loaded back and read pixel by pixel. Each test works in its own
// temporary folder, which holds both the screenshots and the game's data and is deleted
// afterwards. The two window tests build their command through Game, which forces the offscreen
// video driver. The replay test goes through RunReplayText instead, and the last test builds its
// own command so that no video driver is chosen for it.
class SdlWindow : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = testsupport::MakeTempDir(); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Game(const std::string& args) {
        return "env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + Binary() + " --content '" +
               testsupport::Fixture("desktop").string() + "' --data-dir '" +
               (dir_ / "data").string() + "' --server " + testsupport::kNoServer + " " + args;
    }
    std::filesystem::path dir_;
};

// Bright pixels in the band of the title text, which differs between the languages.
int TitleInk(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    int ink = 0;
    // The band scales with the picture: at 480 rows high it covers rows 57 to 104, since 480 * 12
    // / 100 is 57 and 480 * 22 / 100 is 105.
    for (int y = c->h * 12 / 100; y < c->h * 22 / 100; ++y)
        for (int x = 0; x < c->w; ++x) {
            // Rows lie pitch bytes apart, which can be more than w * 4, so the row is found in
            // bytes first and only then indexed as 32-bit pixels. The conversion to ARGB8888 makes
            // that pixel size certain.
            Uint32 px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x];
            Uint8 r, g, b;
            SDL_GetRGB(px, c->format, &r, &g, &b);
            // Blue has a lower limit than red and green, so cream or pale yellow letters count as
            // well as white ones.
            if (r > 200 && g > 200 && b > 150) ++ink;
        }
    SDL_FreeSurface(c);
    return ink;
}

TEST_F(SdlWindow, ScreenshotsShowTheTitleInEitherLanguage) {
    std::string out;
    std::map<std::string, int> ink;
    for (std::string lang : {"en", "ja"}) {
        auto file = dir_ / ("title_" + lang + ".png");
        ASSERT_EQ(RunCommand(Game("--lang " + lang + " --size 270x480 --frames 3 --screenshot '" +
                                  file.string() + "'"),
                             out),
                  0)
            << out;
        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        EXPECT_EQ(s->w, 270);
        EXPECT_EQ(s->h, 480);
        ink[lang] = TitleInk(s);
        SDL_FreeSurface(s);
    }
    EXPECT_GT(ink["en"], 200);
    EXPECT_GT(ink["ja"], 200);
    EXPECT_NE(ink["en"], ink["ja"]) << "the Japanese title shows other glyphs";
}

TEST_F(SdlWindow, AWideWindowKeepsThePictureShapeWithBars) {
    std::string out;
    auto file = dir_ / "wide.png";
    ASSERT_EQ(RunCommand(Game("--size 480x270 --screenshot '" + file.string() + "'"), out), 0)
        << out;
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr);
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    auto at = [&](int x, int y) {
        Uint32 px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x];
        Uint8 r, g, b;
        SDL_GetRGB(px, c->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    // The title camera paints its bars in (16, 14, 30); the 9:16 picture is 152 px wide.
    EXPECT_EQ(at(10, 135), (std::array<int, 3>{16, 14, 30}));
    EXPECT_EQ(at(470, 135), (std::array<int, 3>{16, 14, 30}));
    // With the picture centred, (480 - 152) / 2 leaves 164 px on each side, so x = 240 falls
    // inside it while 10 and 470 fall in the bars.
    EXPECT_NE(at(240, 60), (std::array<int, 3>{16, 14, 30}));
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
}

TEST_F(SdlWindow, TheReplayScreenshotCommandNeedsNoDisplay) {
    std::string out;
    auto file = dir_ / "replay.png";
    std::string script =
        "start main\nscreenshot \"" + file.string() + "\"\nscreenshot /no/such/folder/x.png\n";
    int code = testsupport::RunReplayText("desktop", script, out, dir_ / "data");
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find(":3: screenshot: cannot write /no/such/folder/x.png"), std::string::npos)
        << out;
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr) << out;
    EXPECT_EQ(s->w, 1080);
    EXPECT_EQ(s->h, 1920);
    SDL_FreeSurface(s);
}

TEST_F(SdlWindow, WithoutADisplayTheGameSaysWhatToDoAndExitsWithTwo) {
    std::string out;
    // SDL_VIDEODRIVER is removed too, since an offscreen driver inherited from the test
    // environment would let the game start without a display.
    int code = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + Binary() +
                              " --content '" + testsupport::Fixture("desktop").string() +
                              "' --data-dir '" + (dir_ / "data").string() + "'",
                          out);
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("DISPLAY"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

}  // namespace
