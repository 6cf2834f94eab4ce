#pragma once

#include <string>
#include <vector>

#include "engine/ads/ads_sdk.h"

namespace eng {

// What the scripted provider does, decided by the test.
struct AdsScript {
    // Fill: loads succeed and ads open. NoFill: loads fail. FailOpen: loads succeed but the
    // full-screen content fails to open.
    enum class Fill { Fill, NoFill, FailOpen };
    // Finish: a shown rewarded ad grants its reward, then closes. Close: it closes without.
    enum class RewardEnd { Finish, Close };
    Fill fill = Fill::Fill;
    RewardEnd reward = RewardEnd::Finish;
    bool initializeThrows = false;
};

// The provider of tests: every load ends at the next frame as the script says, every shown ad
// ends at the next frame, and every call is recorded for checks.
class ScriptedAds : public AdsSdk {
  public:
    explicit ScriptedAds(AdsScript initial = {}) : script(initial) {}

    AdsScript script;

    struct Load {
        std::string kind;  // "interstitial" or "rewarded"
        std::string adUnitId;
        AdRequest request;
    };
    struct Banner {
        std::string adUnitId;
        AdSize size;
        AdPosition position;
        int loads = 0;
        bool visible = false;
        bool destroyed = false;
    };
    int initializeCalls = 0;
    std::vector<Load> loads;
    std::vector<std::shared_ptr<Banner>> banners;
    int interstitialShows = 0;
    int rewardedShows = 0;
    int destroyedAds = 0;

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          InterstitialLoaded done) override;
    void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                      RewardedLoaded done) override;
    size_t LoadCount(const std::string& kind) const;

  private:
    class Interstitial;
    class Rewarded;
    class BannerImpl;
    int serial_ = 0;
};

}  // namespace eng
