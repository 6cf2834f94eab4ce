#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class World;

// An error of the advertising SDK: a load that found no ad, a show that could not open.
struct AdError {
    int code = 0;
    std::string message;
    std::string domain;
    std::string ToString() const;
};

// What the SDK tells about a loaded ad: which source served it.
struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    std::string ToString() const;
};

// What the player earned by watching a rewarded ad.
struct Reward {
    std::string type;
    double amount = 0;
};

// Settings one mediation network reads from a request.
struct MediationExtras {
    std::string network;
    std::map<std::string, std::string> values;
};

struct AdRequest {
    std::vector<MediationExtras> mediationExtras;
};

// A banner size; the anchored adaptive size takes its height from the width and the screen
// orientation, as phone SDKs do.
struct AdSize {
    static constexpr int kFullWidth = -1;
    int width = 320;
    int height = 50;
    bool anchoredAdaptive = false;
    static AdSize CurrentOrientationAnchoredAdaptive(int width);
};

enum class AdPosition { Top, Bottom, Center };

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Releases the banner; it is not drawn or loaded again.
    virtual void Destroy() = 0;
};

// An interstitial or rewarded ad that covers the screen. The two events arrive on the engine's
// main loop once the content has closed or could not open.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;

    virtual bool CanShowAd() const = 0;
    virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;
    // Releases the ad; no event of it arrives afterwards.
    virtual void Destroy() = 0;
};

class InterstitialAd : public FullScreenAd {
  public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
  public:
    // `onReward` runs when the player has earned the reward.
    virtual void Show(std::function<void(const Reward&)> onReward) = 0;
};

using InterstitialLoaded =
    std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
using RewardedLoaded = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

// The advertising SDK as the game sees it, shaped like a phone advertising SDK: initialise with
// a completion, banners, and interstitial and rewarded ads loaded with a callback. Every
// completion and event is queued and delivered by Pump, which the world runs once per frame,
// so the game meets them on its main loop, one at a time, inside the engine's guard.
class AdsSdk {
  public:
    virtual ~AdsSdk() = default;

    // Phone SDKs raise events on their own threads unless told otherwise; callers set this.
    void SetRaiseAdEventsOnMainLoop(bool on) { raiseOnMainLoop_ = on; }
    bool raisesAdEventsOnMainLoop() const { return raiseOnMainLoop_; }

    // May throw when the SDK cannot start.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  InterstitialLoaded done) = 0;
    virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                              RewardedLoaded done) = 0;

    // The back key while a full-screen ad is on the screen: the ad closes as its close button
    // closes it. False when none is shown.
    virtual bool CloseFullScreen() { return false; }

    // Delivers the events queued before this call; events they queue wait for the next one.
    void Pump(World& world);
    size_t PendingEvents() const { return queue_.size(); }

  protected:
    void Post(std::function<void()> event) { queue_.push_back(std::move(event)); }

  private:
    std::vector<std::function<void()>> queue_;
    bool raiseOnMainLoop_ = false;
};

}  // namespace eng
