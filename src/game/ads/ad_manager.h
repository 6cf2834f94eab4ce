#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/ads/ads_sdk.h"
#include "engine/scene/game_object.h"

namespace game {

// The advertising object of the whole run, on the title scene's "AdManager": starts the SDK
// once, shows the bottom banner, keeps one interstitial and one rewarded video loaded (a failed
// load is retried every 15 s) and shows them on request.
class AdManager : public eng::Component {
  public:
    using Action = std::function<void()>;
    static constexpr double kRetrySeconds = 15;

    // Build configuration; the scene does not set them.
    std::string Android_Banner_ID;
    std::string Android_Interstitial_ID;
    std::string Android_Reward_ID1;
    std::string Android_Reward_ID2;
    std::string Android_Rectangle_ID;
    std::string iOS_Banner_ID;
    std::string iOS_Interstitial_ID;
    std::string iOS_Reward_ID1;
    std::string iOS_Reward_ID2;
    std::string iOS_Rectangle_ID;

    static inline eng::ObjRef instance;

    std::shared_ptr<eng::BannerView> _bannerView;
    std::shared_ptr<eng::InterstitialAd> interstitialAd;
    std::shared_ptr<eng::RewardedAd> rewardedAd;

    Action act_failed;
    Action act_finished;
    Action act_closed;

    AdManager();
    void Awake() override;
    void OnDestroy() override;

    virtual void ShowInterstitial();
    // An interstitial or a rewarded video covers the screen now.
    bool FullScreenOpen() const { return fullScreenOpen_; }
    // A rewarded video is loaded and the SDK says it can be shown.
    virtual bool IsLoadedReward1();
    // Later calls `failed` (nothing ready, or it fails to open) or `finished` (reward earned),
    // and `closed` when the video closes; each may be empty.
    virtual void ShowReward1(Action failed, Action finished, Action closed);
    virtual void ShowRewardedAd();
    virtual void ClearAction();
    virtual void ShowBannerAd();
    virtual void HideBannerAd();
    virtual void LoadBannerAd();
    virtual void LoadInterstitialAd();
    virtual void LoadRewardedAd();

  private:
    void InitializeAd();
    eng::Sequence RetryInterstitial();
    eng::Sequence RetryRewarded();
    // Wraps an SDK callback so it does nothing once this component is gone.
    template <class F>
    auto Guarded(F f);

    eng::AdsSdk* sdk_ = nullptr;
    bool fullScreenOpen_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
