#pragma once

#include "engine/ads/ads_sdk.h"

namespace eng {

// The provider of builds without advertising: it starts, its banners stay empty and every
// full-screen load fails with kOfflineMessage.
class OfflineAds : public AdsSdk {
  public:
    static constexpr const char* kOfflineMessage =
        "Advertising is off in this build (offline provider): no ad can be loaded.";

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          InterstitialLoaded done) override;
    void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                      RewardedLoaded done) override;
};

}  // namespace eng
