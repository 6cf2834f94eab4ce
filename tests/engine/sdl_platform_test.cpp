// The desktop platform: sharing copies text and link to the clipboard with a notice in the
// player's language, only web links go to the browser, and --offline means no network.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/sdl/sdl_platform.h"
#include "engine/platform/log.h"

namespace {

// Checks the desktop platform's clipboard, link filter and network answer without a visible
// window. The video subsystem runs on SDL's offscreen driver, which has to be chosen before the
// subsystem starts; each test starts it in SetUp and shuts it down in TearDown.
class SdlDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
    }
};

TEST_F(SdlDevice, ShareCopiesTextAndLinkAndShowsANoticeInThePlayersLanguage) {
    for (auto [lang, notice] : {std::pair{"ja", "クリップボードにコピーしました"},
                                std::pair{"en", "Copied to the clipboard"}}) {
        eng::sdl::SdlPlatform p(lang, false);
        EXPECT_EQ(p.Notice(), "");
        p.Share("I escaped! #mothlight", "https://example.com/app");
        // SDL hands back a copy that the caller owns, hence the SDL_free below.
        char* got = SDL_GetClipboardText();
        EXPECT_STREQ(got, "I escaped! #mothlight\nhttps://example.com/app");
        SDL_free(got);
        EXPECT_EQ(p.Notice(), notice);
    }
}

TEST_F(SdlDevice, OnlyWebLinksAreHandedToTheBrowser) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        {"https://example.com/apps?lang=ja", true},
        {"http://example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"", false},
    };
    // The scheme alone does not decide: an https link holding a space or a line break is refused,
    // and so is an empty text.
    for (auto& c : cases)
        EXPECT_EQ(eng::sdl::IsWebLink(c.url), c.web) << c.url;
    // Noted before the call, so the lines read back come from this platform object and its refused
    // link, not from earlier tests.
    size_t start = eng::Log::Get().Count();
    eng::sdl::SdlPlatform p("en", false);
    p.OpenURL("file:///etc/passwd");
    auto lines = eng::Log::Get().LinesFrom(start);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, eng::LogLevel::Error);
    EXPECT_NE(lines.back().text.find("not opened"), std::string::npos);
}

TEST_F(SdlDevice, OfflineMeansNoNetworkWhateverTheInterfaces) {
    eng::sdl::SdlPlatform offline("en", true);
    EXPECT_FALSE(offline.NetworkReachable());
    eng::sdl::SdlPlatform online("en", false);
    // Compared with the machine's real state rather than with true, so the test also passes where
    // no interface is up.
    EXPECT_EQ(online.NetworkReachable(), eng::sdl::NetworkInterfaceUp());
    EXPECT_EQ(online.Id(), eng::PlatformId::Desktop);
    EXPECT_TRUE(eng::HasBackKey(online.Id()));
}

}  // namespace
