// The more-apps banner downloads the picture of the player's language from the test server
// and shows its bottom-left 363 x 57 pixels, or the built-in picture when there is none to use.
#include <gtest/gtest.h>

#include "engine/render/picture.h"
#include "engine/render/sprite.h"
#include "game/menus/escape_server.h"

namespace {

class Banner : public menustest::ServerTest {
  protected:
    eng::Image& Img() { return *S().Resolve("/MoreApps")->GetComponent<eng::Image>(); }
};

TEST_F(Banner, DownloadedPictureShowsItsBottomLeftRectangleOpaque) {
    Boot("menus", "banner", "ja");
    // The placeholder stays until the download has been handled, so the picture must not change
    // before Settle.
    EXPECT_EQ(Img().sprite, "art/placeholder.png");
    Settle();
    EXPECT_TRUE(LogHas("My Ad Successed."));
    auto sent = server_->Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, "/app/mybanner_ja.png");

    // A downloaded picture has no file, so the image's sprite name is looked up among the runtime
    // sprites. The assertions on the pointer and the size come before the pixel loop, which relies
    // on both.
    const eng::RuntimeSprite* sprite = eng::FindRuntimeSprite(Img().sprite);
    ASSERT_NE(sprite, nullptr) << Img().sprite;
    ASSERT_EQ(sprite->picture.width, 363);
    ASSERT_EQ(sprite->picture.height, 57);
    EXPECT_EQ(sprite->pivot, (eng::Vec2{0.5f, 0.5f}));
    // The server's picture is 400 x 80 and green only in its bottom-left 363 x 57 pixels.
    size_t notGreen = 0;
    // Counts the wrong pixels for a single check at the end, as a check per pixel could print up
    // to 363 x 57 = 20691 failures. A rectangle cut from the top or the right of the 400 x 80
    // picture would take in pixels that are not green.
    for (int y = 0; y < 57; ++y)
        for (int x = 0; x < 363; ++x)
            notGreen += sprite->picture.PixelFromBottom(x, y) != 0x20c060ffu;
    EXPECT_EQ(notGreen, 0u);
    EXPECT_EQ(Img().color, (eng::Color{0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST_F(Banner, WithoutAUsablePictureTheBuiltInOneOfTheLanguageIsShown) {
    struct Case {
        const char* what;
        const char* lang;
        std::vector<eng::FormField> reply;
        bool network;
        const char* sprite;
    };
    // The sizes sit just outside what is used: 362 is one column short of 363, 56 one row short of
    // 57, 1025 and 257 are one past the cap, and 2097153 bytes is one more than 2 MiB. The
    // language varies to show that the built-in picture follows it.
    const Case cases[] = {
        {"no network", "en", {}, false, "art/moreapps_en.png"},
        {"not found", "en", {{"status", "404"}}, true, "art/moreapps_en.png"},
        {"server error", "ja", {{"status", "503"}}, true, "art/moreapps_ja.png"},
        {"broken PNG", "en", {{"broken", "1"}}, true, "art/moreapps_en.png"},
        {"not a picture", "ja", {{"body", "<html>moved</html>"}}, true, "art/moreapps_ja.png"},
        {"smaller than the rectangle", "en", {{"png", "362x57"}}, true, "art/moreapps_en.png"},
        {"too low", "en", {{"png", "400x56"}}, true, "art/moreapps_en.png"},
        {"oversized file", "en", {{"size", "2097153"}}, true, "art/moreapps_en.png"},
        // A small file may hold a huge picture: past 1024 x 256 it is never decoded.
        {"wider than the cap", "en", {{"png", "1025x57"}}, true, "art/moreapps_en.png"},
        {"higher than the cap", "ja", {{"png", "363x257"}}, true, "art/moreapps_ja.png"},
    };
    for (auto& c : cases) {
        server_->Reset();
        server_->Reply("banner", c.reply);
        ClearData();
        // The network flag belongs to the running platform, so the title comes up first and the
        // flag is set before the banner scene asks for its picture.
        Boot("menus", "title", c.lang);
        S().platform().network = c.network;
        S().world().LoadScene("banner");
        S().Frames(2);
        Settle();
        EXPECT_TRUE(LogHas("My Ad Error.")) << c.what;
        EXPECT_FALSE(LogHas("My Ad Successed.")) << c.what;
        EXPECT_EQ(Img().sprite, c.sprite) << c.what;
        // The image must turn opaque after a failure as well, or the built-in picture would stay
        // invisible.
        EXPECT_EQ(Img().color.a, 1.0f) << c.what;
        EXPECT_EQ(Errors(), 0u) << c.what;
    }
}

TEST_F(Banner, PicturesOfTheRectanglesSizeUpToTheCapAreUsed) {
    // Both limits are inclusive: 363x57 is exactly the rectangle and 1024x256 exactly the cap.
    for (const char* size : {"363x57", "1024x256"}) {
        server_->Reset();
        server_->Reply("banner", {{"png", size}});
        ClearData();
        Boot("menus", "banner", "en");
        Settle();
        EXPECT_TRUE(LogHas("My Ad Successed.")) << size;
        // English asks for the name without a suffix, Japanese for the one ending in _ja. at(0)
        // throws on an empty list, where an index would be undefined.
        EXPECT_EQ(server_->Requests().at(0).path, "/app/mybanner.png");
        EXPECT_NE(eng::FindRuntimeSprite(Img().sprite), nullptr) << size;
    }
}

TEST_F(Banner, SlowServerTimesOutAfterTenSecondsAndOnlyThenTheImageTurnsOpaque) {
    server_->Reply("banner", {{"delay", "30"}});
    Boot("menus", "banner", "en");
    // The waits stand on either side of the limit, at 9.9 and 10.1 seconds, and the server's delay
    // of 30 is far beyond both. Until the timeout the image keeps its placeholder with alpha 0.
    S().Wait(9.9);
    EXPECT_EQ(Img().sprite, "art/placeholder.png");
    EXPECT_EQ(Img().color.a, 0.0f);
    EXPECT_FALSE(LogHas("My Ad Error."));
    S().Wait(0.2);
    EXPECT_TRUE(LogHas("My Ad Error."));
    EXPECT_EQ(Img().sprite, "art/moreapps_en.png");
    EXPECT_EQ(Img().color.a, 1.0f);
    // A request that timed out must not be left running.
    EXPECT_EQ(S().web().Running(), 0u);
}

}  // namespace
