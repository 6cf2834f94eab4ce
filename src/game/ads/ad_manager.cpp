/*
 * Drives the SDK's banner, interstitial and rewarded ads as a load, show and reload cycle. Awake
 * starts the SDK, whose callback makes the first loads; a load's callback then either stores the
 * ad or starts a timed retry, and an ad that closes or fails to open triggers the next load. A
 * null sdk_ switches the whole cycle off, since the load methods then drop what they hold and
 * request nothing. Callbacks handed to the SDK are wrapped by Guarded and depend on alive_, which
 * OnDestroy drops first.
 */
#include "game/ads/ad_manager.h"

#include <stdexcept>

#include "engine/compat/charconv.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/core/game_file.h"
#include "game/core/keep_one.h"

namespace game {

namespace {

std::string ErrorText(const std::optional<eng::AdError>& e) {
    return e ? e->ToString() : std::string();
}

std::string ResponseText(const eng::FullScreenAd& ad) {
    auto info = ad.GetResponseInfo();
    return info ? info->ToString() : std::string();
}

// The shortest text that reads back as the same number ("1", "0.5").
std::string NumberText(double v) {
    char buf[64];
    // to_chars writes no terminating null, so the string is built from the range it filled; the
    // fallback prints six decimals, 0.5 as "0.500000".
    auto [end, ec] = eng::compat::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// Takes the member by reference so that it ends up null, which the retry sequences read as
// "nothing loaded". Destroy comes before the reset because dropping one shared reference need not
// end the ad.
template <class Ad>
void Release(std::shared_ptr<Ad>& ad) {
    if (ad) ad->Destroy();
    ad.reset();
}

}  // namespace

ENG_STATIC_RESET(AdManager) {
    AdManager::instance = eng::ObjRef();
}

// Without a current game file the IDs stay empty strings.
AdManager::AdManager() {
    const GameFile* g = FindCurrentGameFile();
    if (!g) return;
    Android_Banner_ID = g->android.banner;
    Android_Interstitial_ID = g->android.interstitial;
    Android_Reward_ID1 = g->android.reward1;
    Android_Reward_ID2 = g->android.reward2;
    Android_Rectangle_ID = g->android.rectangle;
    iOS_Banner_ID = g->ios.banner;
    iOS_Interstitial_ID = g->ios.interstitial;
    iOS_Reward_ID1 = g->ios.reward1;
    iOS_Reward_ID2 = g->ios.reward2;
    iOS_Rectangle_ID = g->ios.rectangle;
}

template <class F>
auto AdManager::Guarded(F f) {
    // The lambda holds only a weak reference, so a callback kept by the SDK does not prolong
    // alive_. The test runs at each call, before f touches its captured `this`; the generic
    // arguments let one wrapper serve callbacks of different signatures.
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
        if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
    };
}

void AdManager::Awake() {
    // A rejected duplicate leaves here with sdk_ still null, so it starts no loads of its own.
    if (!KeepOneInstance(*this, instance)) return;
    try {
        sdk_ = world().ads();
        // Thrown so that a missing SDK and a failing SDK call end in the same handler: sdk_ null,
        // one log line, and the game goes on without ads.
        if (!sdk_) throw std::runtime_error("No advertising SDK in this build");
        // Set before Initialize so that it already applies to the first callback; the callbacks
        // change members and start sequences without a lock.
        sdk_->SetRaiseAdEventsOnMainLoop(true);
        sdk_->Initialize(Guarded([this] { InitializeAd(); }));
    } catch (const std::exception& e) {
        sdk_ = nullptr;
        eng::LogInfo(std::string(e.what()) + ": AD ERR****");
    }
}

void AdManager::OnDestroy() {
    // Expires the guarded callbacks before the ads are destroyed, so one raised during Destroy no
    // longer reaches this object.
    alive_.reset();
    if (_bannerView) _bannerView->Destroy();
    _bannerView.reset();
    Release(interstitialAd);
    Release(rewardedAd);
}

void AdManager::InitializeAd() {
    LoadBannerAd();
    LoadInterstitialAd();
    LoadRewardedAd();
}

// The old view goes even when sdk_ is null. Until a new one is created, ShowBannerAd and
// HideBannerAd do nothing.
void AdManager::LoadBannerAd() {
    eng::LogInfo("Call ShowBannerAd();");
    if (_bannerView) _bannerView->Destroy();
    _bannerView.reset();
    if (!sdk_) return;
    _bannerView = sdk_->CreateBanner(
        Android_Banner_ID, eng::AdSize::CurrentOrientationAnchoredAdaptive(eng::AdSize::kFullWidth),
        eng::AdPosition::Bottom);
    _bannerView->LoadAd(eng::AdRequest{});
}

void AdManager::ShowBannerAd() {
    if (_bannerView) _bannerView->Show();
}

void AdManager::HideBannerAd() {
    if (_bannerView) _bannerView->Hide();
}

void AdManager::LoadInterstitialAd() {
    eng::LogInfo("Load InterstitialAd");
    // The member stays null while the request is under way, so ShowInterstitial reports "not
    // ready" meanwhile.
    Release(interstitialAd);
    eng::LogInfo("Loading the interstitial ad.");
    if (!sdk_) return;
    eng::AdRequest request;
    // The network's interstitials come as videos only when asked for by this extra.
    if (const GameFile* g = FindCurrentGameFile(); g && !g->videoInterstitialNetwork.empty())
        request.mediationExtras.push_back(
            {g->videoInterstitialNetwork, {{"interstitialType", "interstitialTypeVideo"}}});
    sdk_->LoadInterstitial(
        Android_Interstitial_ID, request,
        Guarded([this](std::shared_ptr<eng::InterstitialAd> ad, std::optional<eng::AdError> err) {
            // An error counts as a failure even if an ad came with it; ErrorText gives an empty
            // string when there is no error to print.
            if (!ad || err) {
                eng::LogError("interstitial ad failed to load an ad with error : " +
                              ErrorText(err));
                StartSequence(RetryInterstitial());
                return;
            }
            eng::LogInfo("Interstitial ad loaded with response : " + ResponseText(*ad));
            ad->OnAdFullScreenContentClosed = Guarded([this] {
                eng::LogInfo("Interstitial Ad full screen content closed.");
                fullScreenOpen_ = false;
                LoadInterstitialAd();
            });
            ad->OnAdFullScreenContentFailed = Guarded([this](const eng::AdError& e) {
                eng::LogError("Interstitial ad failed to open full screen content with error : " +
                              e.ToString());
                fullScreenOpen_ = false;
                LoadInterstitialAd();
            });
            // Loads can overlap, for instance when one is requested while another is under way;
            // the ad that arrives last replaces and destroys the earlier one.
            Release(interstitialAd);
            interstitialAd = std::move(ad);
        }));
}

eng::Sequence AdManager::RetryInterstitial() {
    co_await eng::Wait(kRetrySeconds);
    // Another load may have succeeded during the wait, and loading again would throw that ad away.
    // A failure at game time 100 resumes here in the first frame at or after 115.
    if (!interstitialAd) LoadInterstitialAd();
}

void AdManager::ShowInterstitial() {
    if (interstitialAd && interstitialAd->CanShowAd()) {
        eng::LogInfo("Showing interstitial ad.");
        // Raised before Show, so a failure reported from inside Show can still lower it; set
        // afterwards, it would stay true with nothing on screen.
        fullScreenOpen_ = true;
        interstitialAd->Show();
        return;
    }
    eng::LogError("Interstitial ad is not ready yet.");
}

void AdManager::LoadRewardedAd() {
    eng::LogInfo("LoadRewardedAd");
    Release(rewardedAd);
    eng::LogInfo("Loading the rewarded ad.");
    if (!sdk_) return;
    sdk_->LoadRewarded(
        Android_Reward_ID1, eng::AdRequest{},
        Guarded([this](std::shared_ptr<eng::RewardedAd> ad, std::optional<eng::AdError> err) {
            if (!ad || err) {
                eng::LogError("Rewarded ad failed to load an ad with error : " + ErrorText(err));
                StartSequence(RetryRewarded());
                return;
            }
            eng::LogInfo("Rewarded ad loaded with response : " + ResponseText(*ad));
            ad->OnAdFullScreenContentClosed = Guarded([this] {
                eng::LogInfo("Rewarded ad full screen content closed.");
                fullScreenOpen_ = false;
                // Runs before the reload, so the action sees the state from before the next
                // request. The actions stay set after closing, until ShowReward1 replaces them or
                // ClearAction empties them.
                if (act_closed) act_closed();
                LoadRewardedAd();
            });
            ad->OnAdFullScreenContentFailed = Guarded([this](const eng::AdError& e) {
                eng::LogError("Rewarded ad failed to open full screen content with error : " +
                              e.ToString());
                fullScreenOpen_ = false;
                if (act_failed) act_failed();
                LoadRewardedAd();
            });
            Release(rewardedAd);
            rewardedAd = std::move(ad);
        }));
}

eng::Sequence AdManager::RetryRewarded() {
    co_await eng::Wait(kRetrySeconds);
    if (!rewardedAd) LoadRewardedAd();
}

bool AdManager::IsLoadedReward1() {
    return rewardedAd && rewardedAd->CanShowAd();
}

// The actions are stored first because ShowRewardedAd may call act_failed before it returns.
void AdManager::ShowReward1(Action failed, Action finished, Action closed) {
    act_failed = std::move(failed);
    act_finished = std::move(finished);
    act_closed = std::move(closed);
    ShowRewardedAd();
}

void AdManager::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->CanShowAd()) {
        fullScreenOpen_ = true;
        // Only this callback runs act_finished; closing the video runs act_closed alone, so a
        // caller must not take closing as a reward earned.
        rewardedAd->Show(Guarded([this](const eng::Reward& reward) {
            eng::LogInfo("Rewarded ad rewarded the user. Type: " + reward.type +
                         ", amount: " + NumberText(reward.amount) + ".");
            if (act_finished) act_finished();
        }));
        return;
    }
    // With nothing to show, the failure is reported within the same call and no load is started
    // here.
    if (act_failed) act_failed();
}

void AdManager::ClearAction() {
    act_failed = nullptr;
    act_finished = nullptr;
    act_closed = nullptr;
}

}  // namespace game

using game::AdManager;

ENG_COMPONENT(AdManager) {
    t.Doc(
        "The advertising object of the whole run, on the title scene's \"AdManager\": the bottom "
        "banner, an interstitial and a rewarded video, shown on request.");
    // Messages reach these methods by the quoted names, so a renamed string must be changed at its
    // senders too.
    t.Handler("ShowInterstitial", &AdManager::ShowInterstitial,
              "shows a full-screen ad when one is loaded")
        .Handler("ShowBannerAd", &AdManager::ShowBannerAd, "shows the bottom banner")
        .Handler("HideBannerAd", &AdManager::HideBannerAd, "hides it");
}
