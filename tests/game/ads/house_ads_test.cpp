// The desktop's house ads drawn as scene objects (banner in its own strip, interstitial,
// counting-down rewarded video, in both languages, without a network) and the offline
// provider whose every load fails.
#include <gtest/gtest.h>

#include "engine/ads/house_ads.h"
#include "engine/ads/offline_ads.h"
#include "engine/render/draw_order.h"
#include "engine/render/screen_layout.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/ads/ad_manager.h"
#include "support/harness.h"

using game::AdManager;

namespace {

// Boots the game with a chosen ad provider and language, then checks through the scene, the log
// and the ad manager how the ads behave. The provider, language and network state are fixed at
// boot, so a test that compares several cases clears the data and boots again for each one. Ads
// are shown and hidden through the manager, while taps go to the objects the ads put into the
// world.
class HouseAdsTest : public testsupport::GameTest {
  protected:
    // The provider goes into the options before Boot, which starts the game with them. Two frames
    // then run, because the tests look at the ads straight afterwards.
    void BootWith(const std::string& provider, const std::string& lang = "en") {
        options_.ads = provider;
        Boot("hints", "main", lang);
        S().Frames(2);
    }
    // Needs a booted game whose world holds the manager, as neither lookup is checked for null. It
    // looks the manager up afresh on each call, so no reference is kept across a boot or a scene
    // load.
    AdManager& Manager() { return *S().world().Find("AdManager")->GetComponent<AdManager>(); }
    // A missing object or one without a Text gives a marker holding the path, so a failed
    // comparison names what was absent instead of crashing.
    std::string TextAt(const std::string& path) {
        eng::GameObject* o = S().world().FindPath(path);
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
};

TEST_F(HouseAdsTest, BannerSitsAtTheBottomInThePlayersLanguageAndLeadsToTheApps) {
    const eng::HouseAdsContent content;
    struct Case {
        const char* lang;
        std::string text;
    };
    for (const Case& c : {Case{"en", content.en.banner}, Case{"ja", content.ja.banner}}) {
        SCOPED_TRACE(c.lang);
        ClearData();
        BootWith("house", c.lang);
        EXPECT_TRUE(Active("/HouseAdBanner/Body"));
        EXPECT_EQ(TextAt("/HouseAdBanner/Body/Label"), c.text);
        // The banner has a strip of its own below the game: a click at the bottom of the
        // screen reaches it, a click just above reaches the game's picture.
        const float strip = 1920.0f * eng::ScreenLayout::StripArea(1080, 1920).height;
        EXPECT_GT(strip, 100.0f);
        eng::Vec2 px;
        ASSERT_EQ(S().TapPixel("/HouseAdBanner/Body", px), "");
        EXPECT_GT(px.y, 1920.0f - strip);
        auto above = eng::ScreenToWorldPoint(S().world(), {540, 1920.0f - strip - 2});
        ASSERT_TRUE(above.has_value());
        EXPECT_LT(std::abs(above->y + eng::HouseAds::kScreenHeight / 2), 0.1f);
        Tap("/HouseAdBanner/Body");
        EXPECT_EQ(S().platform().openedUrls,
                  std::vector<std::string>{"https://play.google.com/store/apps/dev?id=mothlight"});
        Manager().HideBannerAd();
        EXPECT_FALSE(Active("/HouseAdBanner"));
        EXPECT_EQ(eng::ScreenLayout::BottomStrip(), 0.0f);  // the game has the whole screen
        Manager().ShowBannerAd();
        EXPECT_TRUE(Active("/HouseAdBanner"));
        EXPECT_EQ(eng::ScreenLayout::BottomStrip(), eng::HouseAds::kBannerHeight);
    }
}

// The banner's strip spans the whole screen, so its words may take the strip's real width: on
// a wide window they have room for one line, and a window that changes shape refits them.
TEST_F(HouseAdsTest, TheBannersWordsTakeTheWidthOfTheStripOnEveryScreenShape) {
    // The game's picture and the strip below it (20.8 design units in all) fit the screen as
    // large as they can; the strip is as wide as the screen.
    auto stripWidth = [](float w, float h) {
        return w / std::min(w / eng::HouseAds::kScreenWidth, h / 20.8f);
    };
    const float margin = 0.4f;
    struct Case {
        int w, h;
        float width;
    };
    const Case cases[] = {{1080, 1920, stripWidth(1080, 1920) - margin},
                          {540, 960, stripWidth(540, 960) - margin},
                          {1400, 800, stripWidth(1400, 800) - margin}};
    auto boxWidth = [&] {
        eng::GameObject* o = S().world().FindPath("/HouseAdBanner/Body/Label");
        auto* t = o ? o->GetComponent<eng::Text>() : nullptr;
        return t ? t->size.x : -1.0f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ClearData();
        BootWith("house");
        S().platform().screenWidth = c.w;
        S().platform().screenHeight = c.h;
        S().Frames(2);
        EXPECT_NEAR(boxWidth(), c.width, 0.01f);
    }
    // From the wide window back to a phone's shape.
    S().platform().screenWidth = 540;
    S().platform().screenHeight = 960;
    S().Frames(2);
    EXPECT_NEAR(boxWidth(), stripWidth(540, 960) - margin, 0.01f);
    EXPECT_GT(stripWidth(1400, 800), 3 * eng::HouseAds::kScreenWidth);
}

// The screen keeps a strip for the banner at the bottom only: a banner asked for elsewhere is
// refused with an error line and never drawn, and the game keeps its whole screen.
TEST_F(HouseAdsTest, ABannerIsDrawnAtTheBottomOnlyAndRefusedElsewhere) {
    struct Case {
        eng::AdPosition position;
        const char* refusal;  // nullptr: drawn
    };
    const Case cases[] = {
        {eng::AdPosition::Top, "HouseAds: a banner at the top of the screen is not supported"},
        {eng::AdPosition::Center,
         "HouseAds: a banner at the centre of the screen is not supported"},
        {eng::AdPosition::Bottom, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        ClearData();
        BootWith("scripted");
        ASSERT_EQ(S().world().FindPath("/HouseAdBanner"), nullptr);
        const size_t errors = Errors();
        eng::HouseAds sdk;
        auto banner = sdk.CreateBanner(
            "unit", eng::AdSize::CurrentOrientationAnchoredAdaptive(eng::AdSize::kFullWidth),
            c.position);
        banner->LoadAd({});
        banner->Show();
        sdk.Pump(S().world());
        if (c.refusal) {
            EXPECT_TRUE(LogHas(c.refusal));
            EXPECT_EQ(Errors(), errors + 1);
            EXPECT_EQ(S().world().FindPath("/HouseAdBanner"), nullptr);
            EXPECT_EQ(eng::ScreenLayout::BottomStrip(), 0.0f);
        } else {
            EXPECT_EQ(Errors(), errors);
            EXPECT_TRUE(Active("/HouseAdBanner/Body"));
            EXPECT_EQ(eng::ScreenLayout::BottomStrip(), eng::HouseAds::kBannerHeight);
        }
        banner->Destroy();
        EXPECT_EQ(eng::ScreenLayout::BottomStrip(), 0.0f);
    }
}

TEST_F(HouseAdsTest, InterstitialCoversTheScreenSurvivesTheTitleLoadAndClosesOnItsButton) {
    BootWith("house");
    Manager().ShowInterstitial();
    ASSERT_TRUE(Active("/HouseAdInterstitial"));
    EXPECT_EQ(TextAt("/HouseAdInterstitial/Title"), eng::HouseAdsContent{}.en.interstitialTitle);
    // The full-screen backdrop takes the taps meant for the room beneath.
    EXPECT_EQ(S().world().PickAt({0, 0}), S().world().FindPath("/HouseAdInterstitial/Backdrop"));

    S().world().LoadScene("title");
    S().Frames(1);
    ASSERT_TRUE(Active("/HouseAdInterstitial/Close"));
    Tap("/HouseAdInterstitial/Close");
    S().Frames(1);
    EXPECT_EQ(S().world().FindPath("/HouseAdInterstitial"), nullptr);
    EXPECT_TRUE(LogHas("Interstitial Ad full screen content closed."));
    // The closed ad is gone after one frame; a further frame must bring a fresh one that is ready
    // to show.
    S().Frames(1);
    EXPECT_TRUE(Manager().interstitialAd && Manager().interstitialAd->CanShowAd());
}

TEST_F(HouseAdsTest, RewardedVideoCountsDownFiveSecondsOrClosesEarlyWithoutTheReward) {
    const eng::HouseAdTexts ja = eng::HouseAdsContent{}.ja;
    struct Case {
        double watch;
        std::vector<std::string> calls;
    };
    // The reward falls at five seconds. Closing at 4.5 gives only "closed", with half a second
    // left still reading as 1; at 5.1 "finished" comes first, then "closed". "failed" is expected
    // in neither case.
    for (const Case& c : {Case{4.5, {"closed"}}, Case{5.1, {"finished", "closed"}}}) {
        SCOPED_TRACE(c.watch);
        ClearData();
        BootWith("house", "ja");
        std::vector<std::string> calls;
        ASSERT_TRUE(Manager().IsLoadedReward1());
        Manager().ShowReward1([&] { calls.push_back("failed"); },
                              [&] { calls.push_back("finished"); },
                              [&] { calls.push_back("closed"); });
        EXPECT_EQ(TextAt("/HouseAdRewarded/Countdown"), "あと5秒で報酬を獲得");
        S().Wait(2);
        EXPECT_EQ(TextAt("/HouseAdRewarded/Countdown"), "あと3秒で報酬を獲得");
        // Two seconds have already passed, so only the rest is waited: 2.5 or 3.1.
        S().Wait(c.watch - 2);
        bool earned = c.calls.front() == "finished";
        EXPECT_EQ(TextAt("/HouseAdRewarded/Countdown"),
                  earned ? ja.rewardEarned : std::string("あと1秒で報酬を獲得"));
        Tap("/HouseAdRewarded/Close");
        S().Frames(2);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(S().world().FindPath("/HouseAdRewarded"), nullptr);
        EXPECT_TRUE(Manager().IsLoadedReward1());
    }
}

TEST_F(HouseAdsTest, HouseAdsAreLocalAndLoadWithoutNetworkButTheOfflineProviderFails) {
    options_.network = false;
    BootWith("house");
    EXPECT_FALSE(LogHas("failed to load"));
    EXPECT_TRUE(Active("/HouseAdBanner/Body"));
    EXPECT_TRUE(Manager().IsLoadedReward1());
    EXPECT_TRUE(Manager().interstitialAd && Manager().interstitialAd->CanShowAd());

    // The network is back on, so the failures below come from the provider and not from a lost
    // connection.
    options_.network = true;
    ClearData();
    BootWith("offline");
    EXPECT_TRUE(LogHas(std::string("interstitial ad failed to load an ad with error : Code: 2, "
                                   "Message: ") +
                       eng::OfflineAds::kOfflineMessage));
    EXPECT_FALSE(Manager().IsLoadedReward1());
}

}  // namespace
