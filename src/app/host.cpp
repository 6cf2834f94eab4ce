/*
 * Assembles the running game on a backend and gives callers the means to drive it. The constructor
 * builds the services in dependency order, with the folder lock ahead of the preference store and
 * the world and frame driver last; the destructor takes them down from the other end. Clicks turn
 * an object path or a design point into a screen pixel, pass it through the driver's pointer rule
 * and then run a frame so the game can react. Reload swaps the scene inside the same world, so
 * pointers to the services and the world stay good across it.
 */
#include "app/host.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <system_error>

#include "engine/net/web_transport.h"
#include "engine/platform/log.h"
#include "engine/render/draw_order.h"
#include "game/core/game_file.h"
#include "game/views/view_list.h"

namespace app {

// A variable that is set but empty counts as unset. With XDG_DATA_HOME=/data the folder is
// /data/mothlight; without it, HOME=/h gives /h/.local/share/mothlight.
std::filesystem::path DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::filesystem::path(x) / "mothlight";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / ".local" / "share" / "mothlight";
    return std::filesystem::current_path() / "mothlight-data";
}

// The environment variable wins without any check that the folder exists. Otherwise the search
// climbs from the executable's folder: for /opt/game/bin/play it looks in /opt/game/bin, then
// /opt/game, then /opt, and stops before the root. If the executable's path cannot be found, the
// loop does not run and the compiled-in source folder is used.
std::filesystem::path DefaultContentDir(const char* argv0) {
    if (const char* c = std::getenv("MOTHLIGHT_CONTENT"); c && *c) return c;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        // At each level a source tree's content folder is preferred to an installed share folder.
        if (std::filesystem::exists(dir / "content" / "scenes")) return dir / "content";
        if (std::filesystem::exists(dir / "share" / "mothlight" / "scenes"))
            return dir / "share" / "mothlight";
    }
    return std::filesystem::path(MOTHLIGHT_SOURCE_DIR) / "content";
}

// An unknown name still gives Desktop, with ok set to false, so the caller must look at ok before
// using the result.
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

// The backend's mixer, noting each play when a live game's checks ask for it.
class Host::RecordingMixer : public eng::Mixer {
  public:
    explicit RecordingMixer(Host& host) : host_(host) {}
    int Play(const std::string& clip, bool loop, float volume, const std::string& who) override {
        // Noted before the backend plays it, so the record does not depend on the voice that comes
        // back. The mixer is made before the world, hence the zero time while there is none.
        if (host_.recordPlays_)
            host_.plays_.push_back({who, clip, host_.world_ ? host_.world_->Time() : 0.0});
        return host_.backend_.mixer().Play(clip, loop, volume, who);
    }
    void Stop(int voice) override { host_.backend_.mixer().Stop(voice); }
    bool IsPlaying(int voice) const override { return host_.backend_.mixer().IsPlaying(voice); }
    void Advance(double seconds) override { host_.backend_.mixer().Advance(seconds); }

  private:
    Host& host_;
};

Host::Host(Options options, eng::Backend& backend, std::unique_ptr<eng::FolderLock> lock)
    : options_(std::move(options)), backend_(backend) {
    // Read afresh by each game, as by a new process; a bad file stops the start here, before
    // anything of the game runs.
    game::ForgetGameFile(options_.contentDir);
    std::shared_ptr<const game::GameFile> gameFile = game::GameFileFor(options_.contentDir);
    // An empty name means the scripted provider here, so a caller that wants another one has to
    // name it in the options.
    ads_ = MakeAdsProvider(options_.ads.empty() ? "scripted" : options_.ads, options_.adsScript,
                           gameFile->links.apps.en);
    if (!ads_) throw std::invalid_argument("unknown advertising provider \"" + options_.ads + "\"");
    // Two games on one folder would overwrite each other's saves.
    lock_ = lock ? std::move(lock) : std::make_unique<eng::FolderLock>(options_.dataDir);
    if (lock_->state() == eng::FolderLock::State::InUse) throw DataFolderInUse(options_.dataDir);
    if (lock_->state() == eng::FolderLock::State::Unavailable)
        eng::LogWarning("Data folder: could not lock " + options_.dataDir.string() + " (" +
                        std::error_code(lock_->error(), std::generic_category()).message() +
                        "); a second game on it would not be noticed");
    // Made only once the lock's state has been checked: a folder in use has thrown by now, before
    // the store touches it.
    prefs_ = std::make_unique<eng::PrefStore>(options_.dataDir,
                                              options_.fileOps.value_or(backend_.Storage()));
    eng::Platform* platform = &backend_.platform();
    // Time-outs count on the game clock: a 10-second wait costs no real time in headless runs.
    web_ = std::make_unique<eng::WebClient>(
        options_.transport ? options_.transport() : backend_.MakeTransport(),
        [this] { return world_ ? world_->Time() : 0.0; },
        [platform] { return platform->NetworkReachable(); });
    web_->SetServerBase(options_.server.empty() ? gameFile->server : options_.server);
    platform->SetTitle(gameFile->name.In(platform->Language() == "ja"));
    mixer_ = std::make_unique<RecordingMixer>(*this);
    eng::Services s;
    s.platform = platform;
    s.mixer = mixer_.get();
    s.prefs = prefs_.get();
    s.ads = ads_.get();
    s.web = web_.get();
    s.contentDir = options_.contentDir;
    // The services go in as raw pointers to members of this host, so those members must outlive
    // the world.
    world_ = std::make_unique<eng::World>(s);
    driver_ = std::make_unique<eng::FrameDriver>(*world_, backend_);
}

// Users go before what they use: the driver refers to the world, the world to the services, and
// the lock goes last so that no other game gets the folder while the store can still write. While
// the world is being destroyed world_ is already null, which is why the web clock and the
// recording mixer test it.
Host::~Host() {
    driver_.reset();
    world_.reset();
    mixer_.reset();
    ads_.reset();
    web_.reset();
    prefs_.reset();
    lock_.reset();
}

void Host::Start(const std::string& scene) {
    world_->LoadSceneNow("title");
    if (scene != "title") {
        // One frame lets the title scene run before it is replaced.
        Frames(1);
        world_->LoadSceneNow(scene);
    }
}

void Host::Frames(int n) {
    // The owner of a screen draws and sleeps; frames run here only step.
    eng::FrameDriver::Options stepOnly;
    stepOnly.draw = false;
    stepOnly.planNext = false;
    for (int i = 0; i < n; ++i) {
        BeforeFrame();
        driver_->Run(kFrame, stepOnly);
    }
}

// Rounds to the nearest frame: 0.03 s is 1.8 frames and gives 2, while 0.008 s is 0.48 and gives
// 0, so a very short wait runs nothing.
int Host::WaitFrames(double seconds) {
    // Whole frames; a wait never ends between two frames.
    return static_cast<int>(seconds / kFrame + 0.5);
}

void Host::Wait(double seconds) {
    Frames(WaitFrames(seconds));
}

eng::GameObject* Host::Resolve(const std::string& p) const {
    if (!p.empty() && p[0] == '/') return world_->FindPath(p);
    return world_->Find(p);
}

// Sets `out` even when it gives an error, and to null when nothing was found. The order of the
// tests makes the message name the first obstacle.
std::string Host::CheckTappable(const std::string& path, eng::GameObject*& out) const {
    out = Resolve(path);
    if (!out) return "no object at " + path;
    if (!out->activeInHierarchy()) return path + " is not active in the hierarchy";
    if (!world_->IsTappable(*out)) return path + " has no enabled collider";
    return {};
}

// `pixel` is written only on success; the empty string is the sign that it may be used.
std::string Host::TapPixel(const std::string& path, eng::Vec2& pixel) const {
    eng::GameObject* o = nullptr;
    if (auto err = CheckTappable(path, o); !err.empty()) return err;
    eng::TapPoint at = eng::FindTapPoint(*world_, *o);
    if (!at.pixel) return path + " " + at.why;
    pixel = *at.pixel;
    return {};
}

void Host::PointerAt(bool down, eng::Vec2 pixel) {
    // Through the cameras as they stand: a live game's replay clicks between frames it does
    // not draw.
    driver_->PointerInWorld(down ? eng::InputEvent::Kind::Press : eng::InputEvent::Kind::Release,
                            eng::ScreenToWorldPoint(*world_, pixel));
}

std::string Host::Press(const std::string& path) {
    eng::Vec2 px;
    if (auto err = TapPixel(path, px); !err.empty()) return err;
    PointerAt(true, px);
    Frames(1);
    return {};
}

// The tap point is worked out afresh, since the frame run by Press may have moved the object. If
// the object can no longer be tapped, the reason is returned and no release is sent.
std::string Host::Release(const std::string& path) {
    eng::Vec2 px;
    if (auto err = TapPixel(path, px); !err.empty()) return err;
    PointerAt(false, px);
    Frames(1);
    return {};
}

std::string Host::Tap(const std::string& path) {
    eng::Vec2 px;
    if (auto err = TapPixel(path, px); !err.empty()) return err;
    // Both events go in before the frame, from one lookup, so nothing can move between them; Press
    // followed by Release has a frame in between.
    PointerAt(true, px);
    PointerAt(false, px);
    Frames(1);
    return {};
}

std::string Host::Click(float x, float y) {
    // The edges belong to the picture: x = 1080 and y = 1920 are accepted.
    if (x < 0 || y < 0 || x > 1080 || y > 1920)
        return "the point (" + std::to_string(x) + ", " + std::to_string(y) +
               ") is outside the 1080 x 1920 picture";
    eng::Vec2 px = eng::DesignToScreen(*world_, {x, y});
    PointerAt(true, px);
    PointerAt(false, px);
    Frames(1);
    return {};
}

void Host::BackKey() {
    world_->ReportBackKey();
    Frames(1);
}

std::vector<std::string> Host::ActiveViews() const {
    std::vector<std::string> out;
    for (eng::GameObject* v : game::ActiveViews(*world_))
        out.push_back(v->name());
    return out;
}

std::string Host::OpenView(const std::string& name) {
    const std::string scene = "scene " + world_->sceneName();
    if (game::AllViews(*world_).empty()) return scene + " has no views";
    // ShowViews gives back the names it could not find, so an empty result means the view is
    // shown.
    if (game::ShowViews(*world_, {name}).empty()) return {};
    std::string close;
    for (const std::string& n : game::CloseViewNames(*world_, name))
        close += (close.empty() ? "" : ", ") + n;
    return "no view \"" + name + "\" in " + scene +
           (close.empty() ? "; no view is named like it (mothlight map draws them all)"
                          : "; close names: " + close);
}

std::string Host::Reload() {
    const std::string scene = world_->sceneName();
    // Names are kept instead of objects, because the load replaces the objects.
    const std::vector<std::string> shown = ActiveViews();
    // Pictures and sounds go whether or not the scene loads: a picture may be fixed while the
    // scene is not.
    backend_.ForgetContent();
    // The outgoing scene saves as it closes (a panel keeps its dials) and the new one writes as
    // it opens its views; all of that is taken back, so the save stays as the player left it.
    struct Saved {
        std::optional<int32_t> number;
        std::optional<std::string> text;
    };
    std::map<std::string, Saved> before;
    // Taken before the load, as the outgoing scene already writes while it closes.
    for (const std::string& key : prefs_->Keys())
        before[key] = {prefs_->FindInt(key), prefs_->FindString(key)};
    try {
        world_->LoadSceneNow(scene);
    } catch (const eng::SceneError& e) {
        eng::LogError(std::string("Reload: the scene ") + scene +
                      " does not load, so the running one stays: " + e.what());
        return e.what();
    }
    // With no view shown there is nothing to restore, and the scene is left as it opens.
    if (!shown.empty())
        for (const std::string& gone : game::ShowViews(*world_, shown))
            eng::LogWarning("Reload: the scene " + scene + " has no view \"" + gone +
                            "\" any more; it opens where it starts");
    // First the keys the load added go, then the old values return. If a key held 3 and a closing
    // panel wrote 5, FindInt gives 5, which differs, and 3 is set again; a key the load removed
    // reads as absent and is restored in the same way. Unchanged keys are not written. This must
    // follow ShowViews, whose views may write too.
    for (const std::string& key : prefs_->Keys())
        if (!before.count(key)) prefs_->Delete(key);
    for (const auto& [key, value] : before) {
        if (value.number && prefs_->FindInt(key) != value.number)
            prefs_->SetInt(key, *value.number);
        else if (value.text && prefs_->FindString(key) != value.text)
            prefs_->SetString(key, *value.text);
    }
    world_->MarkDirty();
    eng::LogInfo("Reload: scene " + scene + " read again");
    return {};
}

bool Host::Flush() {
    return prefs_->FlushNow();
}

}  // namespace app
