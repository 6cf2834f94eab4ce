#include "app/session.h"

#include <unistd.h>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "engine/backend/headless/headless_transport.h"
#include "engine/platform/log.h"
#include "engine/render/draw_order.h"
#include "game/core/config.h"

namespace app {

std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "mothlight";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local" / "share" / "mothlight";
    return std::filesystem::current_path() / "mothlight-data";
}

std::filesystem::path DefaultContentDir(const char* argv0) {
    if (const char* c = std::getenv("MOTHLIGHT_CONTENT"); c && *c) return c;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "content" / "scenes")) return dir / "content";
        if (std::filesystem::exists(dir / "share" / "mothlight" / "scenes"))
            return dir / "share" / "mothlight";
    }
    return std::filesystem::path(MOTHLIGHT_SOURCE_DIR) / "content";
}

eng::PlatformId ParsePlatform(const std::string& name, bool& ok) {
    ok = true;
    if (name == "android") return eng::PlatformId::Android;
    if (name == "ios") return eng::PlatformId::IPhone;
    if (name == "editor") return eng::PlatformId::WindowsEditor;
    if (name != "desktop") ok = false;
    return eng::PlatformId::Desktop;
}

DataFolderInUse::DataFolderInUse(const std::filesystem::path& folder)
    : std::runtime_error("the data folder " + folder.string() +
                         " is in use by another game; close that game first, or give this one "
                         "a folder of its own with --data-dir") {}

namespace {

class RecordingMixer : public eng::Mixer {
  public:
    RecordingMixer(eng::Mixer& device, eng::HeadlessMixer& record, const bool& on,
                   const std::unique_ptr<eng::World>& world)
        : device_(device), record_(record), on_(on), world_(world) {}
    int Play(const std::string& clip, bool loop, float volume, const std::string& who) override {
        if (on_) record_.plays.push_back({who, clip, world_ ? world_->Time() : 0.0});
        return device_.Play(clip, loop, volume, who);
    }
    void Stop(int voice) override { device_.Stop(voice); }
    bool IsPlaying(int voice) const override { return device_.IsPlaying(voice); }
    void Advance(double seconds) override { device_.Advance(seconds); }

  private:
    eng::Mixer& device_;
    eng::HeadlessMixer& record_;
    const bool& on_;
    const std::unique_ptr<eng::World>& world_;
};

}  // namespace

Session::Session(Options options, Devices devices) : options_(std::move(options)) {
    platform_.language = options_.lang.empty() ? eng::LanguageFromEnvironment()
                                               : (options_.lang == "ja" ? "ja" : "en");
    bool ok = false;
    platform_.id = ParsePlatform(options_.platform, ok);
    platform_.network = options_.network;
    ads_ = MakeAdsProvider(options_.ads.empty() ? "scripted" : options_.ads, options_.adsScript);
    if (!ads_) throw std::invalid_argument("unknown advertising provider \"" + options_.ads + "\"");
    mixer_ = std::make_unique<eng::HeadlessMixer>(options_.contentDir.string());
    // Two games on one folder would overwrite each other's saves.
    lock_ = devices.lock ? std::move(devices.lock)
                         : std::make_unique<eng::FolderLock>(options_.dataDir);
    if (lock_->state() == eng::FolderLock::State::InUse) throw DataFolderInUse(options_.dataDir);
    if (lock_->state() == eng::FolderLock::State::Unavailable)
        eng::LogWarning("Data folder: could not lock " + options_.dataDir.string() + " (" +
                        std::error_code(lock_->error(), std::generic_category()).message() +
                        "); a second game on it would not be noticed");
    prefs_ = std::make_unique<eng::PrefStore>(options_.dataDir,
                                              options_.fileOps.value_or(eng::FileOps::Posix()));
    eng::Platform* platform = devices.platform ? devices.platform : &platform_;
    // Time-outs count on the game clock: a 10-second wait costs no real time in headless runs.
    std::unique_ptr<eng::WebTransport> transport =
        devices.transport ? std::move(devices.transport)
                          : std::make_unique<eng::HeadlessTransport>(eng::MakeWebTransport(true));
    web_ = std::make_unique<eng::WebClient>(
        std::move(transport), [this] { return world_ ? world_->Time() : 0.0; },
        [platform] { return platform->NetworkReachable(); });
    web_->SetServerBase(options_.server.empty() ? game::config::kServerBase : options_.server);
    eng::Services s;
    s.platform = platform;
    if (devices.mixer)
        deviceMixer_ =
            std::make_unique<RecordingMixer>(*devices.mixer, *mixer_, recordPlays_, world_);
    s.mixer = devices.mixer ? deviceMixer_.get() : mixer_.get();
    s.prefs = prefs_.get();
    s.ads = ads_.get();
    s.web = web_.get();
    s.contentDir = options_.contentDir;
    world_ = std::make_unique<eng::World>(s);
}

Session::~Session() {
    world_.reset();
    deviceMixer_.reset();
    ads_.reset();
    web_.reset();
    prefs_.reset();
    lock_.reset();
}

void Session::Start(const std::string& scene) {
    world_->LoadSceneNow("title");
    if (scene != "title") {
        Frames(1);
        world_->LoadSceneNow(scene);
    }
}

void Session::Frames(int n) {
    for (int i = 0; i < n; ++i)
        world_->Step(kFrame);
}

int Session::WaitFrames(double seconds) {
    // Whole frames; a wait never ends between two frames.
    return static_cast<int>(seconds / kFrame + 0.5);
}

void Session::Wait(double seconds) {
    Frames(WaitFrames(seconds));
}

eng::GameObject* Session::Resolve(const std::string& p) const {
    if (!p.empty() && p[0] == '/') return world_->FindPath(p);
    return world_->Find(p);
}

std::string Session::CheckTappable(const std::string& path, eng::GameObject*& out) const {
    out = Resolve(path);
    if (!out) return "no object at " + path;
    if (!out->activeInHierarchy()) return path + " is not active in the hierarchy";
    if (!world_->IsTappable(*out)) return path + " has no enabled collider";
    return {};
}

std::string Session::TapPixel(const std::string& path, eng::Vec2& pixel) const {
    eng::GameObject* o = nullptr;
    if (auto err = CheckTappable(path, o); !err.empty()) return err;
    eng::TapPoint at = eng::FindTapPoint(*world_, *o);
    if (!at.pixel) return path + " " + at.why;
    pixel = *at.pixel;
    return {};
}

void Session::PointerAt(bool down, eng::Vec2 pixel) {
    // Off every camera's view the press reaches nothing and the release lands nowhere.
    std::optional<eng::Vec2> p = eng::ScreenToWorldPoint(*world_, pixel);
    if (down) {
        if (p)
            world_->PointerDown(*p);
        else
            world_->PointerDown({1e9f, 1e9f});
    } else {
        world_->PointerUp(p.value_or(eng::Vec2{1e9f, 1e9f}));
    }
}

std::string Session::Press(const std::string& path) {
    eng::Vec2 px;
    if (auto err = TapPixel(path, px); !err.empty()) return err;
    PointerAt(true, px);
    Frames(1);
    return {};
}

std::string Session::Release(const std::string& path) {
    eng::Vec2 px;
    if (auto err = TapPixel(path, px); !err.empty()) return err;
    PointerAt(false, px);
    Frames(1);
    return {};
}

std::string Session::Tap(const std::string& path) {
    eng::Vec2 px;
    if (auto err = TapPixel(path, px); !err.empty()) return err;
    PointerAt(true, px);
    PointerAt(false, px);
    Frames(1);
    return {};
}

std::string Session::Click(float x, float y) {
    if (x < 0 || y < 0 || x > 1080 || y > 1920)
        return "the point (" + std::to_string(x) + ", " + std::to_string(y) +
               ") is outside the 1080 x 1920 picture";
    eng::Vec2 px = eng::DesignToScreen(*world_, {x, y});
    PointerAt(true, px);
    PointerAt(false, px);
    Frames(1);
    return {};
}

void Session::BackKey() {
    world_->ReportBackKey();
    Frames(1);
}

std::vector<std::string> Session::ActiveViews() const {
    std::vector<std::string> out;
    world_->ForEachActive([&](eng::GameObject& o) {
        for (auto& c : o.components())
            if (c->Type().name == "FrameManager") {
                for (auto& group : o.children())
                    if (group->activeInHierarchy())
                        for (auto& v : group->children())
                            if (v->activeSelf()) out.push_back(v->name());
            }
    });
    return out;
}

bool Session::Flush() {
    return prefs_->FlushNow();
}

}  // namespace app
