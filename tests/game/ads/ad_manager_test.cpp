// The advertising object: one SDK start per run, the bottom banner, the interstitial and
// rewarded slots with their reloads and 15-second retries, and the rewarded-video contract.
#include <gtest/gtest.h>

#include "engine/ads/scripted_ads.h"
#include "engine/scene/world.h"
#include "game/ads/ad_manager.h"
#include "support/harness.h"

using eng::AdsScript;
using game::AdManager;

namespace {

// Drives the game's AdManager against a scripted provider and checks both sides of each exchange:
// what the provider was asked to do, and what the manager logged, kept or called back. A test
// boots the title with a script, may change that script on the live provider, then advances frames
// or seconds and compares counters. Loads and closings finish on later frames, so the number of
// frames between a request and its check is part of what is tested.
class AdManagerTest : public testsupport::GameTest {
  protected:
    // Boots the title with the scripted provider and lets the first loads end.
    void BootTitle(AdsScript script = {}) {
        // The script has to be in the options before Boot, because the SDK starts and the first
        // loads are requested during the boot.
        options_.adsScript = script;
        Boot("hints", "title");
        S().Frames(2);
    }
    eng::ScriptedAds& Ads() { return *S().scriptedAds(); }
    AdManager& Manager() {
        eng::GameObject* o = S().world().Find("AdManager");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<AdManager>();
    }
    size_t AdObjects() {
        size_t n = 0;
        // Counts root objects instead of using Find, which returns a single object and so could
        // not reveal a duplicate. Objects already marked destroyed are left out.
        for (auto& r : S().world().roots())
            if (r->name() == "AdManager" && !r->destroyed()) ++n;
        return n;
    }
    std::vector<std::string> TextsSince(size_t from) {
        std::vector<std::string> out;
        for (auto& l : eng::Log::Get().LinesFrom(from))
            out.push_back(l.text);
        return out;
    }
};

TEST_F(AdManagerTest, StartsTheSdkOnceAndKeepsOneObjectWhenTheTitleReloads) {
    // Taken before the boot, so that the lines the boot itself logs fall inside the range read
    // later.
    size_t from = eng::Log::Get().Count();
    BootTitle();
    EXPECT_TRUE(Ads().raisesAdEventsOnMainLoop());
    EXPECT_EQ(Ads().initializeCalls, 1);
    ASSERT_EQ(Ads().banners.size(), 1u);
    auto& banner = *Ads().banners[0];
    EXPECT_EQ(banner.adUnitId, "ca-app-pub-6093850251764718/2841937065");
    EXPECT_EQ(banner.position, eng::AdPosition::Bottom);
    EXPECT_TRUE(banner.size.anchoredAdaptive);
    EXPECT_EQ(banner.size.width, eng::AdSize::kFullWidth);
    EXPECT_EQ(banner.loads, 1);
    EXPECT_TRUE(banner.visible);

    ASSERT_EQ(Ads().loads.size(), 2u);
    EXPECT_EQ(Ads().loads[0].kind, "interstitial");
    EXPECT_EQ(Ads().loads[0].adUnitId, "ca-app-pub-6093850251764718/9215773724");
    ASSERT_EQ(Ads().loads[0].request.mediationExtras.size(), 1u);
    auto& extra = Ads().loads[0].request.mediationExtras[0];
    EXPECT_EQ(extra.network, "nend");
    EXPECT_EQ(extra.values.at("interstitialType"), "interstitialTypeVideo");
    EXPECT_EQ(Ads().loads[1].kind, "rewarded");
    EXPECT_EQ(Ads().loads[1].adUnitId, "ca-app-pub-6093850251764718/7482016539");
    EXPECT_TRUE(Ads().loads[1].request.mediationExtras.empty());

    auto all = TextsSince(from);
    // Everything logged before the banner call is cut off, and the rest must match in full, so an
    // extra line at the end fails too. Both requests come before either response, which shows that
    // the loads overlap. If the banner line is missing, the list is empty and the comparison
    // fails.
    auto first = std::find(all.begin(), all.end(), "Call ShowBannerAd();");
    std::vector<std::string> ads(first, all.end());
    EXPECT_EQ(ads, (std::vector<std::string>{
                       "Call ShowBannerAd();",
                       "Load InterstitialAd",
                       "Loading the interstitial ad.",
                       "LoadRewardedAd",
                       "Loading the rewarded ad.",
                       "Interstitial ad loaded with response : Response ID: scripted-1, "
                       "Adapter: ScriptedAdapter",
                       "Rewarded ad loaded with response : Response ID: scripted-2, Adapter: "
                       "ScriptedAdapter",
                   }));

    // Includes the title loaded twice in a row as well as returns from the main scene. No ad is
    // shown in between, so the counts must stay at those of the first boot.
    for (const char* scene : {"main", "title", "title", "main", "title"}) {
        S().world().LoadScene(scene);
        S().Frames(2);
    }
    EXPECT_EQ(AdObjects(), 1u);
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(Ads().initializeCalls, 1);
    EXPECT_EQ(Ads().banners.size(), 1u);
    EXPECT_EQ(Ads().loads.size(), 2u);
    EXPECT_TRUE(Manager().IsLoadedReward1());
}

TEST_F(AdManagerTest, FailedLoadsAreRetriedEvery15SecondsUntilOneSucceeds) {
    BootTitle({AdsScript::Fill::NoFill});
    EXPECT_TRUE(
        LogHas("interstitial ad failed to load an ad with error : Code: 3, Message: No "
               "fill., Domain: scripted"));
    EXPECT_TRUE(LogHas("Rewarded ad failed to load an ad with error : Code: 3, Message: No fill."));
    EXPECT_EQ(Ads().LoadCount("interstitial"), 1u);
    EXPECT_EQ(Ads().LoadCount("rewarded"), 1u);

    // Meanwhile a video request fails at once, within the call.
    bool failed = false;
    // The refused request must not start a load of its own: the rewarded count is still expected
    // to be exactly 2 after the first retry.
    Manager().ShowReward1([&] { failed = true; }, nullptr, nullptr);
    EXPECT_TRUE(failed);

    // The waits straddle the retry: 14.8 s is still too early, and 0.3 s more makes 15.1 s, just
    // past it. The next 15 s reach about 30.1 s and the third load.
    S().Wait(14.8);
    EXPECT_EQ(Ads().LoadCount("interstitial"), 1u);
    S().Wait(0.3);
    EXPECT_EQ(Ads().LoadCount("interstitial"), 2u);
    EXPECT_EQ(Ads().LoadCount("rewarded"), 2u);
    S().Wait(15);
    EXPECT_EQ(Ads().LoadCount("interstitial"), 3u);
    EXPECT_EQ(Ads().LoadCount("rewarded"), 3u);

    // Takes effect at the next retry, the fourth load, at about 45 s.
    Ads().script.fill = AdsScript::Fill::Fill;
    S().Wait(15.1);
    EXPECT_EQ(Ads().LoadCount("interstitial"), 4u);
    EXPECT_TRUE(Manager().IsLoadedReward1());
    EXPECT_TRUE(Manager().interstitialAd != nullptr);
    // Three retry periods long, so a retry timer still running after the success would show up as
    // extra loads.
    S().Wait(45);
    EXPECT_EQ(Ads().LoadCount("interstitial"), 4u);
    EXPECT_EQ(Ads().LoadCount("rewarded"), 4u);
}

TEST_F(AdManagerTest, InterstitialIsReloadedAfterItClosesOrFailsToOpen) {
    BootTitle();
    eng::GameObject* obj = S().world().Find("AdManager");
    // Reaches the method by its name as a string, so renaming ShowInterstitial would break this
    // call without a compile error.
    S().world().SendMessage(obj, "ShowInterstitial");
    EXPECT_TRUE(LogHas("Showing interstitial ad."));
    EXPECT_EQ(Ads().interstitialShows, 1);
    S().Frames(1);
    EXPECT_TRUE(LogHas("Interstitial Ad full screen content closed."));
    EXPECT_EQ(Ads().LoadCount("interstitial"), 2u);

    // The single frame above closed the ad and requested the next one, but that load has not
    // finished yet. A show in this gap is refused and leaves the show count at 1.
    size_t from = eng::Log::Get().Count();
    Manager().ShowInterstitial();
    EXPECT_EQ(TextsSince(from), std::vector<std::string>{"Interstitial ad is not ready yet."});
    EXPECT_EQ(Ads().interstitialShows, 1);

    // Lets the pending load finish with the normal fill before the script is switched to failing
    // at the opening.
    S().Frames(1);
    Ads().script.fill = AdsScript::Fill::FailOpen;
    Manager().ShowInterstitial();
    S().Frames(1);
    EXPECT_TRUE(
        LogHas("Interstitial ad failed to open full screen content with error : Code: 1, "
               "Message: Scripted: the ad failed to open., Domain: scripted"));
    EXPECT_EQ(Ads().LoadCount("interstitial"), 3u);
    // One for the ad that closed and one for the ad that failed to open.
    EXPECT_EQ(Ads().destroyedAds, 2);
}

TEST_F(AdManagerTest, RewardedVideoCallsExactlyTheActionsOfItsOutcome) {
    struct Case {
        const char* name;
        // The first governs the load made during the boot, the second is in force when the video
        // is requested. "fails to open" needs them to differ: the ad loads, then cannot be shown.
        AdsScript::Fill fillAtStart, fillAtShow;
        AdsScript::RewardEnd end;
        std::vector<std::string> calls;
        // Rewarded loads including the one at boot: 2 when a loaded ad was used up and replaced, 1
        // when nothing was loaded, since the three frames waited are far short of the 15-second
        // retry.
        size_t loadsAfter;
    };
    using F = AdsScript::Fill;
    using E = AdsScript::RewardEnd;
    const Case cases[] = {
        {"watched", F::Fill, F::Fill, E::Finish, {"finished", "closed"}, 2},
        {"closed early", F::Fill, F::Fill, E::Close, {"closed"}, 2},
        {"fails to open", F::Fill, F::FailOpen, E::Finish, {"failed"}, 2},
        {"nothing loaded", F::NoFill, F::NoFill, E::Finish, {"failed"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearData();
        BootTitle({c.fillAtStart, c.end});
        Ads().script.fill = c.fillAtShow;
        std::vector<std::string> calls;
        Manager().ShowReward1([&] { calls.push_back("failed"); },
                              [&] { calls.push_back("finished"); },
                              [&] { calls.push_back("closed"); });
        S().Frames(3);
        EXPECT_EQ(calls, c.calls);
        // The reward line must be logged exactly when the expected calls begin with "finished", so
        // each case needs at least one entry in its calls.
        EXPECT_EQ(LogHas("Rewarded ad rewarded the user. Type: hint, amount: 1."),
                  c.calls[0] == "finished");
        EXPECT_EQ(Ads().LoadCount("rewarded"), c.loadsAfter);
        // The actions stay stored until replaced or cleared.
        EXPECT_TRUE(Manager().act_failed && Manager().act_finished && Manager().act_closed);
        Manager().ClearAction();
        EXPECT_FALSE(Manager().act_failed || Manager().act_finished || Manager().act_closed);
    }
}

TEST_F(AdManagerTest, SdkThatFailsToStartLeavesTheGameWithoutAds) {
    AdsScript script;
    script.initializeThrows = true;
    BootTitle(script);
    // Stays false if the line is never found, so the one check covers both its presence and its
    // level.
    bool info = false;
    for (auto& l : Logged())
        if (l.text == "Scripted advertising SDK failed to start: AD ERR****")
            info = l.level == eng::LogLevel::Info;
    EXPECT_TRUE(info);
    EXPECT_TRUE(Ads().banners.empty());
    EXPECT_TRUE(Ads().loads.empty());

    Manager().ShowInterstitial();
    EXPECT_TRUE(LogHas("Interstitial ad is not ready yet."));
    EXPECT_FALSE(Manager().IsLoadedReward1());
    // A counter, not a flag: the second request passes no actions and must neither crash nor run
    // the first request's stored action again, so the total stays 1.
    int failed = 0;
    Manager().ShowReward1([&] { ++failed; }, nullptr, nullptr);
    Manager().ShowReward1(nullptr, nullptr, nullptr);
    EXPECT_EQ(failed, 1);
    // Goes past the 15-second retry, to show that a failed start leaves no load waiting to be
    // tried.
    S().Wait(16);
    EXPECT_TRUE(Ads().loads.empty());
}

}  // namespace
