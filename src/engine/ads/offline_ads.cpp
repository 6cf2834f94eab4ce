/*
 * Answers the advertising calls without any ad, posting each completion to the base queue so that
 * callers follow the same delayed path as with a provider that has ads.
 */
#include "engine/ads/offline_ads.h"

namespace eng {

namespace {

// Callers get a real object rather than null, so they can call it without a special case.
class EmptyBanner : public BannerView {
  public:
    void LoadAd(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
};

AdError Offline() {
    return AdError{2, OfflineAds::kOfflineMessage, "offline"};
}

}  // namespace

void OfflineAds::Initialize(std::function<void()> onComplete) {
    Post(std::move(onComplete));
}

std::shared_ptr<BannerView> OfflineAds::CreateBanner(const std::string&, AdSize, AdPosition) {
    return std::make_shared<EmptyBanner>();
}

void OfflineAds::LoadInterstitial(const std::string&, const AdRequest&, InterstitialLoaded done) {
    Post([done] { done(nullptr, Offline()); });
}

void OfflineAds::LoadRewarded(const std::string&, const AdRequest&, RewardedLoaded done) {
    Post([done] { done(nullptr, Offline()); });
}

}  // namespace eng
