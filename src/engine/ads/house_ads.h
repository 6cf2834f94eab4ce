#pragma once

#include <functional>
#include <string>

#include "engine/ads/ads_sdk.h"
#include "engine/scene/game_object.h"

namespace eng {

// Texts of the house ads in one language. `countdown` holds "{n}" for the seconds left.
struct HouseAdTexts {
    std::string banner;
    std::string interstitialTitle;
    std::string interstitialBody;
    std::string open;
    std::string videoTitle;
    std::string countdown;
    std::string rewardEarned;
};

// What the house ads show and where they lead.
struct HouseAdsContent {
    std::string link;  // opened by the banner and the interstitial's button
    HouseAdTexts en{"More escape games by the same maker: tap to see them",
                    "Try our other escape games",
                    "More rooms to escape from, free to play.",
                    "See the games",
                    "Sponsored video",
                    "Reward in {n} s",
                    "Reward earned. Close the ad to go on."};
    HouseAdTexts ja{"同じ作者の脱出ゲームをもっと遊ぶ（タップで一覧へ）",
                    "ほかの脱出ゲームも遊んでみませんか",
                    "無料で遊べる脱出ゲームがまだまだあります。",
                    "ゲーム一覧を見る",
                    "スポンサー動画",
                    "あと{n}秒で報酬を獲得",
                    "報酬を獲得しました。広告を閉じて続けてください。"};
    std::string rewardType = "reward";
    double rewardAmount = 1;
    double videoSeconds = 5;
};

// Runs a house ad screen: its taps and its clock. The house provider adds it to the objects
// it builds.
class AdScreenControl : public Component {
  public:
    std::function<void()> onTap;
    std::function<void(double)> onFrame;
    void Update() override;
    // Steps only for a screen with a clock (the video's countdown); a banner waits for taps.
    double NextStepDue() const override;
    void OnTapRelease();
};

// Keeps the banner's words as wide as the strip its camera shows. The strip spans the whole
// screen, so a wide window has room for them on one line.
class BannerLabelFit : public Component {
  public:
    ObjRef camera;
    float margin = 0.4f;
    void Update() override;
    // Idle while the words already fit the strip's width.
    double NextStepDue() const override;
    // The width the words may take now; 0 without the camera or the words.
    float Wanted() const;
};

// The desktop provider: ads for the maker's other apps, drawn as scene objects of the running
// world (so they show on every backend and headless). A banner in a strip of its own at the
// bottom of the screen, a full-screen interstitial with a close button, and a rewarded
// "video" that counts down and then grants its reward, unless closed early. They are local,
// so they load and show without a network.
class HouseAds : public AdsSdk {
  public:
    // The design screen the ads are laid out on, in world units.
    static constexpr float kScreenWidth = 10.8f;
    static constexpr float kScreenHeight = 19.2f;
    static constexpr float kBannerHeight = 1.6f;
    // Where the banner lies in the world, out of sight of every scene's camera.
    static constexpr float kBannerWorldY = -10000;
    static constexpr int kSortingOrder = 30000;

    explicit HouseAds(HouseAdsContent content = {}) : content_(std::move(content)) {}
    const HouseAdsContent& content() const { return content_; }
    const HouseAdTexts& Texts() const;

    void Initialize(std::function<void()> onComplete) override;
    // Only AdPosition::Bottom: another position is refused with an error line and gives a
    // banner that never shows.
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          InterstitialLoaded done) override;
    void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                      RewardedLoaded done) override;

    // Queues an event; the house screens report their taps and clock through it.
    void Queue(std::function<void()> event) { Post(std::move(event)); }

  private:
    HouseAdsContent content_;
    int serial_ = 0;
};

}  // namespace eng
