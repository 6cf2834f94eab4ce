/*
 * Plays the outcomes a test has chosen and counts the calls made. Loads, failures, rewards and
 * closings are posted to the base queue and arrive at a later Pump, while banner state and
 * counters change at once. The script is read at the moment of each call: `fill` both at load and
 * at show, `reward` at show, so a test may change it between the two. Queued events hold the ad by
 * shared pointer, which keeps it alive until they are delivered.
 */
#include "engine/ads/scripted_ads.h"

#include <stdexcept>

namespace eng {

namespace {

// Load and show state shared by the two full-screen kinds; events of a destroyed ad are dropped.
template <class Base>
class ScriptedFullScreen : public Base {
  public:
    ScriptedFullScreen(ScriptedAds& sdk, int serial) : sdk_(sdk), serial_(serial) {}
    bool CanShowAd() const override { return !shown_ && !destroyed_; }
    std::optional<ResponseInfo> GetResponseInfo() const override {
        return ResponseInfo{"scripted-" + std::to_string(serial_), "ScriptedAdapter"};
    }
    void Destroy() override {
        // Counts an ad once however often Destroy is called. An ad merely released by its last
        // owner is not counted.
        if (!destroyed_) ++sdk_.destroyedAds;
        destroyed_ = true;
    }
    bool destroyed() const { return destroyed_; }

  protected:
    // Marks the ad as shown; gives false when it cannot open, after queuing the failure.
    template <class PostFn>
    bool Open(PostFn post, std::shared_ptr<ScriptedFullScreen> self) {
        // The old flag is saved before it is set, so a repeated show gives code 3 whatever the
        // script says, and a first show under FailOpen gives code 1.
        bool again = shown_;
        shown_ = true;
        if (!again && sdk_.script.fill != AdsScript::Fill::FailOpen) return true;
        AdError err{again ? 3 : 1,
                    again ? "The ad has already been shown." : "Scripted: the ad failed to open.",
                    "scripted"};
        post([self, err] {
            if (!self->destroyed_ && self->OnAdFullScreenContentFailed)
                self->OnAdFullScreenContentFailed(err);
        });
        return false;
    }
    void QueueClosed(std::function<void(std::function<void()>)> post,
                     std::shared_ptr<ScriptedFullScreen> self) {
        post([self] {
            if (!self->destroyed_ && self->OnAdFullScreenContentClosed)
                self->OnAdFullScreenContentClosed();
        });
    }

    ScriptedAds& sdk_;
    int serial_;
    bool shown_ = false;
    bool destroyed_ = false;
};

AdError NoFill() {
    return AdError{3, "No fill.", "scripted"};
}

}  // namespace

// Works on a record shared with ScriptedAds::banners, so a test can still read the state after the
// game has dropped its view.
class ScriptedAds::BannerImpl : public BannerView {
  public:
    explicit BannerImpl(std::shared_ptr<Banner> state) : state_(std::move(state)) {}
    void LoadAd(const AdRequest&) override {
        if (state_->destroyed) return;
        ++state_->loads;
        // A loaded banner appears by itself, as on phones.
        state_->visible = true;
    }
    void Show() override {
        if (!state_->destroyed) state_->visible = true;
    }
    void Hide() override { state_->visible = false; }
    void Destroy() override {
        state_->destroyed = true;
        state_->visible = false;
    }

  private:
    std::shared_ptr<Banner> state_;
};

class ScriptedAds::Interstitial : public ScriptedFullScreen<InterstitialAd>,
                                  public std::enable_shared_from_this<Interstitial> {
  public:
    using ScriptedFullScreen::ScriptedFullScreen;
    // Set by LoadInterstitial right after construction; Show needs it, as calling an empty
    // std::function throws.
    std::function<void(std::function<void()>)> post;
    void Show() override {
        if (destroyed_) return;
        // Repeated shows are counted too, although Open refuses them; shows of a destroyed ad are
        // not.
        ++sdk_.interstitialShows;
        // Needs an ad owned by a shared pointer, which the make_shared in the load provides.
        auto self = std::static_pointer_cast<ScriptedFullScreen>(shared_from_this());
        if (Open(post, self)) QueueClosed(post, self);
    }
};

class ScriptedAds::Rewarded : public ScriptedFullScreen<RewardedAd>,
                              public std::enable_shared_from_this<Rewarded> {
  public:
    using ScriptedFullScreen::ScriptedFullScreen;
    std::function<void(std::function<void()>)> post;
    void Show(std::function<void(const Reward&)> onReward) override {
        if (destroyed_) return;
        ++sdk_.rewardedShows;
        auto self = std::static_pointer_cast<ScriptedFullScreen>(shared_from_this());
        if (!Open(post, self)) return;
        // The reward is posted ahead of the closing, so Finish queues reward then closed, and
        // Close queues closed alone. If the reward's handler destroys the ad, the closed event is
        // dropped.
        if (sdk_.script.reward == AdsScript::RewardEnd::Finish && onReward)
            post([self, onReward] {
                // Asks through the public accessor, since a derived class cannot reach a protected
                // member through a pointer to its base.
                if (!self->destroyed()) onReward(Reward{"hint", 1});
            });
        QueueClosed(post, self);
    }
};

void ScriptedAds::Initialize(std::function<void()> onComplete) {
    // Counted before the throw, so failed starts show up as well; after a throw no completion is
    // queued.
    ++initializeCalls;
    if (script.initializeThrows)
        throw std::runtime_error("Scripted advertising SDK failed to start");
    Post(std::move(onComplete));
}

std::shared_ptr<BannerView> ScriptedAds::CreateBanner(const std::string& adUnitId, AdSize size,
                                                      AdPosition position) {
    auto state = std::make_shared<Banner>(Banner{adUnitId, size, position});
    banners.push_back(state);
    return std::make_shared<BannerImpl>(state);
}

void ScriptedAds::LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                   InterstitialLoaded done) {
    // Recorded before the script is consulted, so loads that end in no fill are counted by
    // LoadCount.
    loads.push_back({"interstitial", adUnitId, request});
    if (script.fill == AdsScript::Fill::NoFill) {
        Post([done] { done(nullptr, NoFill()); });
        return;
    }
    // Only filled loads take a number: a no-fill followed by two fills gives scripted-1 and
    // scripted-2. FailOpen passes through here, as it fails at show.
    auto ad = std::make_shared<Interstitial>(*this, ++serial_);
    ad->post = [this](std::function<void()> e) { Post(std::move(e)); };
    Post([done, ad] { done(ad, std::nullopt); });
}

void ScriptedAds::LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                               RewardedLoaded done) {
    loads.push_back({"rewarded", adUnitId, request});
    if (script.fill == AdsScript::Fill::NoFill) {
        Post([done] { done(nullptr, NoFill()); });
        return;
    }
    auto ad = std::make_shared<Rewarded>(*this, ++serial_);
    // Holds the provider by raw pointer, so the provider must still exist when the ad is shown.
    ad->post = [this](std::function<void()> e) { Post(std::move(e)); };
    Post([done, ad] { done(ad, std::nullopt); });
}

// Compares the exact kind, "interstitial" or "rewarded"; another string gives 0.
size_t ScriptedAds::LoadCount(const std::string& kind) const {
    size_t n = 0;
    for (auto& l : loads)
        if (l.kind == kind) ++n;
    return n;
}

}  // namespace eng
