#include "engine/ads/house_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/input/collider.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/render/picture.h"
#include "engine/render/screen_layout.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"

namespace eng {

void AdScreenControl::Update() {
    if (onFrame) onFrame(world().DeltaTime());
}

double AdScreenControl::NextStepDue() const {
    return onFrame ? 0 : kIdle;
}

void AdScreenControl::OnTapRelease() {
    if (onTap) onTap();
}

float BannerLabelFit::Wanted() const {
    GameObject* eye = camera.get();
    auto* cam = eye ? eye->GetComponent<Camera>() : nullptr;
    // Without a screen or before the strip is kept, the strip's shape is not known yet.
    if (!cam || !gameObject().GetComponent<Text>() || !world().hasPlatform() ||
        ScreenLayout::BottomStrip() <= 0)
        return 0;
    // The strip is never narrower than the design picture.
    return std::max(HouseAds::kScreenWidth, cam->orthographicSize * 2 * cam->aspect()) - margin;
}

void BannerLabelFit::Update() {
    float want = Wanted();
    if (want > 0) gameObject().GetComponent<Text>()->size.x = want;
}

double BannerLabelFit::NextStepDue() const {
    float want = Wanted();
    auto* t = gameObject().GetComponent<Text>();
    return want > 0 && t && std::abs(t->size.x - want) > 1e-4f ? 0 : kIdle;
}

namespace {

constexpr Color kBackdrop{0.05f, 0.06f, 0.1f, 0.94f};
constexpr Color kBannerColor{0.12f, 0.16f, 0.3f, 1};
constexpr Color kButtonColor{0.95f, 0.75f, 0.2f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kDark{0.1f, 0.1f, 0.1f, 1};

// A white picture that a screen's rectangles tint to their colours. Each screen has its own,
// since a new picture of the same owner replaces the old one.
std::string Solid(std::string_view owner) {
    Picture white;
    white.width = white.height = 1;
    // One opaque white pixel is enough, since Panel stretches it through `size` and colours it
    // through `color`.
    white.rgba = {255, 255, 255, 255};
    return MakeSprite(white, {0, 0, 1, 1}, {0.5f, 0.5f}, owner).value_or("");
}

// A rectangle of colour, tappable when `tap` is set.
GameObject& Panel(World& w, GameObject* parent, std::string name, Vec3 pos, Vec2 size, Color color,
                  int order, const std::string& solid, std::function<void()> tap = {}) {
    GameObject& o = w.CreateObject(std::move(name), parent);
    o.transform.localPosition = pos;
    auto& img = o.AddComponent<Image>();
    img.sprite = solid;
    img.color = color;
    img.size = size;
    img.sortingOrder = order;
    // The collider gets the size of the picture, so the area that takes taps is the area drawn.
    // Without `tap` the panel has no collider at all.
    if (tap) {
        // The collider is created from its registered type, found by name, and handled through the
        // Collider interface. A missing registration throws here instead of leaving a button that
        // ignores taps.
        const TypeInfo* box = Registry::Get().Find("BoxCollider2D");
        if (!box) throw std::logic_error("BoxCollider2D is not registered");
        auto& col = dynamic_cast<Collider&>(o.AddComponent(*box));
        col.size = size;
        o.AddComponent<AdScreenControl>().onTap = std::move(tap);
    }
    return o;
}

Text& Label(World& w, GameObject& parent, std::string name, Vec3 pos, const std::string& text,
            int fontSize, Color color, int order, Vec2 size) {
    GameObject& o = w.CreateObject(std::move(name), &parent);
    o.transform.localPosition = pos;
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.sortingOrder = order;
    t.size = size;
    return t;
}

// A root that stays on screen across scene loads and is live at once.
GameObject& Screen(World& w, const std::string& name) {
    GameObject& o = w.CreateObject(name);
    o.MarkSurviveLoads();
    return o;
}

// The object may already be gone, so the reference is asked first. It is cleared afterwards, which
// makes a second call do nothing; Destroy followed by a destructor relies on that.
void DestroyObject(ObjRef& ref) {
    if (GameObject* o = ref.get()) o->world().Destroy(*o);
    ref = ObjRef();
}

// Puts the seconds in place of the first "{n}", whose length is the 3 below: "Reward in {n} s"
// with 5 gives "Reward in 5 s". A format without the mark comes back unchanged.
std::string Countdown(const std::string& format, int seconds) {
    std::string s = format;
    if (auto at = s.find("{n}"); at != std::string::npos) s.replace(at, 3, std::to_string(seconds));
    return s;
}

// A banner asked for where the house ads cannot draw one: nothing is drawn and no strip is
// kept, so the game keeps its whole screen.
class RefusedBanner : public BannerView {
  public:
    void LoadAd(const AdRequest&) override {}
    void Show() override {}
    void Hide() override {}
    void Destroy() override {}
};

const char* PositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::Center:
            return "centre";
    }
    return "unknown";
}

class HouseBanner : public BannerView {
  public:
    HouseBanner(HouseAds& sdk, float height) : sdk_(sdk), height_(height) {}
    ~HouseBanner() override { Destroy(); }

    void LoadAd(const AdRequest&) override {
        if (destroyed_) return;
        // The token is tested first, because the other two tests read members of a banner that may
        // be gone. An existing object ends the load, so two loads queued together build one
        // banner.
        sdk_.Queue([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired() || destroyed_ || obj_.get()) return;
            Build(World::Require());
        });
    }
    void Show() override {
        // Before the load is delivered there is no object, so Show and Hide just record the wish;
        // Build reads it to choose between reserving the strip and starting inactive.
        visible_ = true;
        if (GameObject* o = obj_.get()) {
            o->SetActive(true);
            ScreenLayout::ReserveBottomStrip(height_);
        }
    }
    void Hide() override {
        visible_ = false;
        if (GameObject* o = obj_.get()) o->SetActive(false);
        ScreenLayout::ReserveBottomStrip(0);
    }
    void Destroy() override {
        destroyed_ = true;
        // The strip is released only if this banner had built something, so destroying one that
        // did not load leaves the layout alone.
        if (obj_.get()) ScreenLayout::ReserveBottomStrip(0);
        DestroyObject(obj_);
    }

  private:
    // The banner lies far from every scene's pictures and is drawn by a camera of its own in
    // the strip the screen keeps for it, so it never covers a button of the game.
    void Build(World& w) {
        GameObject& root = Screen(w, "HouseAdBanner");
        root.transform.localPosition = {0, HouseAds::kBannerWorldY, 0};
        GameObject& eye = w.CreateObject("Camera", &root);
        eye.transform.localPosition = {0, 0, -10};
        auto& cam = eye.AddComponent<Camera>();
        cam.bannerStrip = true;
        cam.orthographicSize = height_ / 2;
        cam.depth = 1000;
        cam.backgroundColor = kBannerColor;
        std::string link = sdk_.content().link;
        // Wider than any screen, so the whole strip takes the click.
        GameObject& body =
            Panel(w, &root, "Body", {}, {HouseAds::kScreenWidth * 6, height_}, kBannerColor,
                  HouseAds::kSortingOrder, Solid("house-banner"), [link] {
                      World& cur = World::Require();
                      if (!link.empty() && cur.hasPlatform()) cur.platform().OpenURL(link);
                  });
        Text& words =
            Label(w, body, "Label", {}, sdk_.Texts().banner, 40, kWhite,
                  HouseAds::kSortingOrder + 1, {HouseAds::kScreenWidth - 0.4f, height_ - 0.2f});
        auto& fit = words.gameObject().AddComponent<BannerLabelFit>();
        fit.camera = &eye;
        obj_ = &root;
        if (visible_)
            ScreenLayout::ReserveBottomStrip(height_);
        else
            root.SetActive(false);
    }

    HouseAds& sdk_;
    float height_;
    ObjRef obj_;
    bool visible_ = true;  // a loaded banner appears by itself, as on phones
    bool destroyed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// What the two full-screen kinds share: the screen object, its close button and the events.
template <class Base>
class HouseFullScreen : public Base {
  public:
    HouseFullScreen(HouseAds& sdk, int serial) : sdk_(sdk), serial_(serial) {}
    ~HouseFullScreen() override { DestroyObject(screen_); }

    // An ad opens once. The flag stays set after closing and after a failed attempt, so the game
    // has to load another ad for the next show.
    bool CanShowAd() const override { return !shown_ && !destroyed_; }
    std::optional<ResponseInfo> GetResponseInfo() const override {
        return ResponseInfo{"house-" + std::to_string(serial_), "HouseAdapter"};
    }
    void Destroy() override {
        // The flag is set before the screen goes, so events still waiting in the queue are
        // dropped. Close is bypassed on purpose of this order: no closed event follows a Destroy.
        destroyed_ = true;
        DestroyObject(screen_);
    }
    GameObject* screen() const { return screen_.get(); }

  protected:
    // Builds the screen with its backdrop and close button; nullptr (after queuing the failure
    // event) when the ad cannot open.
    GameObject* Open(const std::string& name) {
        std::string why;
        // A destroyed ad gives nullptr without any event, unlike the two failures below, which are
        // reported with code 1.
        if (destroyed_) return nullptr;
        if (shown_)
            why = "The ad has already been shown.";
        else if (!World::Current())
            why = "There is no screen to show the ad on.";
        // Set after the test above, so a first call passes and a second one fails, and set even
        // when there is no world, which uses the ad up.
        shown_ = true;
        if (!why.empty()) {
            Queue([this, why] {
                if (this->OnAdFullScreenContentFailed)
                    this->OnAdFullScreenContentFailed(AdError{1, why, "house"});
            });
            return nullptr;
        }
        World& w = World::Require();
        GameObject& root = Screen(w, name);
        solid_ = Solid(name);
        // The backdrop takes every tap so nothing under the ad reacts; it reaches past the
        // design picture to the edges of a screen of any shape.
        Panel(w, &root, "Backdrop", {}, {HouseAds::kScreenWidth * 3, HouseAds::kScreenHeight * 3},
              kBackdrop, HouseAds::kSortingOrder, solid_, [] {});
        // The centre lands at (4.7, 8.9), so the button spans 4.2 to 5.2 across and 8.4 to 9.4 up,
        // 0.2 inside the design edges. Its order is one above the ad's texts and buttons, which
        // use kSortingOrder + 1.
        GameObject& close =
            Panel(w, &root, "Close",
                  {HouseAds::kScreenWidth / 2 - 0.7f, HouseAds::kScreenHeight / 2 - 0.7f, 0},
                  {1.0f, 1.0f}, kWhite, HouseAds::kSortingOrder + 2, solid_, [this] { Close(); });
        Label(w, close, "Label", {}, "×", 64, kDark, HouseAds::kSortingOrder + 3, {1.0f, 1.0f});
        screen_ = &root;
        return &root;
    }
    void Close() {
        // A further tap after the screen has gone must not queue a second closed event. Removing
        // the screen also ends a rewarded ad's clock, which lives on it, so closing early earns
        // nothing.
        if (!screen_.get()) return;
        DestroyObject(screen_);
        Queue([this] {
            if (this->OnAdFullScreenContentClosed) this->OnAdFullScreenContentClosed();
        });
    }
    // Events of a destroyed ad, or of one the SDK outlived, are dropped.
    void Queue(std::function<void()> event) {
        // Both tests run at delivery, not when queuing, so an ad destroyed in between stays
        // silent. The token comes first because `destroyed_` is read through `this`.
        sdk_.Queue([alive = std::weak_ptr<bool>(alive_), this, event] {
            if (!alive.expired() && !destroyed_) event();
        });
    }

    HouseAds& sdk_;
    int serial_;
    bool shown_ = false;
    bool destroyed_ = false;
    ObjRef screen_;
    std::string solid_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Shows two texts and a link button. Tapping that button opens the link and leaves the ad up; the
// close button is what ends it.
class HouseInterstitial : public HouseFullScreen<InterstitialAd> {
  public:
    using HouseFullScreen::HouseFullScreen;
    void Show() override {
        GameObject* root = Open("HouseAdInterstitial");
        if (!root) return;
        World& w = root->world();
        const HouseAdTexts& tx = sdk_.Texts();
        int order = HouseAds::kSortingOrder + 1;
        Label(w, *root, "Title", {0, 3, 0}, tx.interstitialTitle, 72, kWhite, order, {9.6f, 2});
        Label(w, *root, "Body", {0, 1, 0}, tx.interstitialBody, 48, kWhite, order, {9.6f, 2});
        std::string link = sdk_.content().link;
        GameObject& open =
            Panel(w, root, "Open", {0, -2.5f, 0}, {6, 1.4f}, kButtonColor, order, solid_, [link] {
                World& cur = World::Require();
                if (!link.empty() && cur.hasPlatform()) cur.platform().OpenURL(link);
            });
        Label(w, open, "Label", {}, tx.open, 52, kDark, order + 1, {5.8f, 1.2f});
    }
};

class HouseRewarded : public HouseFullScreen<RewardedAd> {
  public:
    using HouseFullScreen::HouseFullScreen;
    // The reward depends on a clock driven by the screen's own frames. When it runs out the text
    // changes and the reward is queued, but the screen stays until the player closes it; the
    // closed event is therefore queued after the reward.
    void Show(std::function<void(const Reward&)> onReward) override {
        GameObject* root = Open("HouseAdRewarded");
        if (!root) return;
        World& w = root->world();
        const HouseAdTexts& tx = sdk_.Texts();
        int order = HouseAds::kSortingOrder + 1;
        Label(w, *root, "Title", {0, 3, 0}, tx.videoTitle, 72, kWhite, order, {9.6f, 2});
        double total = sdk_.content().videoSeconds;
        Text& count = Label(w, *root, "Countdown", {0, 0, 0},
                            Countdown(tx.countdown, static_cast<int>(std::ceil(total))), 60, kWhite,
                            order, {9.6f, 2});
        CompRef<Text> countRef(&count);
        Reward reward{sdk_.content().rewardType, sdk_.content().rewardAmount};
        // The elapsed time is kept inside the callback itself, hence `mutable`. The reward is
        // copied here, so it is settled when the ad opens.
        root->AddComponent<AdScreenControl>().onFrame = [this, countRef, total, reward, onReward,
                                                         elapsed = 0.0](double dt) mutable {
            if (rewarded_) return;
            elapsed += dt;
            Text* t = countRef.get();
            // The 1e-9 absorbs rounding in the summed frame times: with a total of 5, an elapsed
            // 4.9999999999 counts as finished. Until then the remainder is rounded up, so 0.5 s in
            // shows 5, 1 s in shows 4, and the last second shows 1 rather than 0.
            if (elapsed + 1e-9 < total) {
                if (t)
                    t->text = Countdown(sdk_.Texts().countdown,
                                        static_cast<int>(std::ceil(total - elapsed - 1e-9)));
                return;
            }
            // Set before queuing so later frames return at the top and the reward is queued once.
            rewarded_ = true;
            if (t) t->text = sdk_.Texts().rewardEarned;
            if (onReward) Queue([onReward, reward] { onReward(reward); });
        };
    }

  private:
    bool rewarded_ = false;
};

}  // namespace

// The language is looked up on each call, so a running countdown follows a change of it. Without a
// world or a platform the texts are English.
const HouseAdTexts& HouseAds::Texts() const {
    World* w = World::Current();
    bool ja = w && w->hasPlatform() && w->platform().Language() == "ja";
    return ja ? content_.ja : content_.en;
}

void HouseAds::Initialize(std::function<void()> onComplete) {
    Post(std::move(onComplete));
}

std::shared_ptr<BannerView> HouseAds::CreateBanner(const std::string&, AdSize size,
                                                   AdPosition position) {
    // The screen keeps a strip for a banner below the game only.
    if (position != AdPosition::Bottom) {
        LogError(std::string("HouseAds: a banner at the ") + PositionName(position) +
                 " of the screen is not supported (only at the bottom); it is not shown");
        return std::make_shared<RefusedBanner>();
    }
    // Ad sizes are in device points; the design screen is about 2.6 pixels per point.
    float height = size.anchoredAdaptive ? kBannerHeight : static_cast<float>(size.height) * 0.026f;
    return std::make_shared<HouseBanner>(*this, height);
}

void HouseAds::LoadInterstitial(const std::string&, const AdRequest&, InterstitialLoaded done) {
    // The number is taken at the request, so ids follow the order of the calls, with interstitial
    // and rewarded ads sharing one counter. The callback receives the sole pointer to the ad and
    // must keep it, or the ad ends with the event.
    int serial = ++serial_;
    // The house ads are drawn by the game itself, so they load without a network.
    Post([this, done, serial] {
        done(std::make_shared<HouseInterstitial>(*this, serial), std::nullopt);
    });
}

void HouseAds::LoadRewarded(const std::string&, const AdRequest&, RewardedLoaded done) {
    int serial = ++serial_;
    Post([this, done, serial] {
        done(std::make_shared<HouseRewarded>(*this, serial), std::nullopt);
    });
}

}  // namespace eng

using eng::AdScreenControl;
using eng::BannerLabelFit;

ENG_COMPONENT(AdScreenControl) {
    t.Doc(
        "Runs a house ad screen: its taps and its clock. The house ad provider adds it to the "
        "objects it builds.");
    t.Handler("OnTapRelease", &AdScreenControl::OnTapRelease);
}
ENG_COMPONENT(BannerLabelFit) {
    t.Doc(
        "Keeps the banner's words as wide as the strip its camera shows, so a wide window has "
        "room for them on one line.");
    t.Field("camera", &BannerLabelFit::camera, "the camera whose strip the words fill")
        .Field("margin", &BannerLabelFit::margin,
               "the width kept free beside the words, in world units");
}
