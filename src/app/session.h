#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ads/ads_sdk.h"
#include "engine/ads/scripted_ads.h"
#include "engine/backend/headless/headless.h"
#include "engine/net/web_client.h"
#include "engine/net/web_transport.h"
#include "engine/prefs/folder_lock.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/world.h"

namespace app {

// Where the game reads and writes, and how it presents itself.
struct Options {
    std::string lang;  // empty: from the environment
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::string platform = "desktop";
    // The file layer of the preference store (tests inject disk faults here).
    std::optional<eng::FileOps> fileOps;
    // Advertising provider: "house", "offline" or "scripted"; empty means scripted for headless
    // sessions and house for the desktop game.
    std::string ads;
    // What the scripted provider does until a test says otherwise.
    eng::AdsScript adsScript;
    bool network = true;
    std::string server;  // base address of the maker's web server; empty: the built-in one
};

// The data folder is held by another game; nothing has been written to it.
struct DataFolderInUse : std::runtime_error {
    explicit DataFolderInUse(const std::filesystem::path& folder);
};

// A real device to play on instead of the recording headless one (the desktop window).
struct Devices {
    eng::Platform* platform = nullptr;
    eng::Mixer* mixer = nullptr;
    // The data folder's lock when the caller took it first (the window game does, so that a
    // second game is refused before a window opens).
    std::unique_ptr<eng::FolderLock> lock;
    // The device's network (libcurl on the desktop, fetch in the browser); without one, the
    // session reaches only servers on this machine.
    std::unique_ptr<eng::WebTransport> transport;
};

// The advertising provider of that name ("house", "offline", "scripted"), or nullptr for an
// unknown name. The house ads lead to the maker's app list.
std::unique_ptr<eng::AdsSdk> MakeAdsProvider(const std::string& name,
                                             const eng::AdsScript& script = {});

std::filesystem::path DefaultDataDir();
std::filesystem::path DefaultContentDir(const char* argv0);

// A headless run of the game on simulated time: frames of exactly 1/60 s. Tests and replays
// drive it; everything it reaches outside is recorded.
class Session {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    // Throws DataFolderInUse while another game holds options.dataDir.
    explicit Session(Options options, Devices devices = {});
    ~Session();

    // Boots as the game does, through the title scene; then loads `scene` if it differs.
    void Start(const std::string& scene = "title");
    void Frames(int n);
    void Wait(double seconds);
    // The whole frames `Wait` runs for that long.
    static int WaitFrames(double seconds);
    // Keeps a record of what a real device's mixer plays in mixer().plays, as the headless
    // one always does (for the checks of a replay run against a live game).
    void RecordPlays(bool on) { recordPlays_ = on; }
    // Finds an object by absolute path, or by name among the active ones.
    eng::GameObject* Resolve(const std::string& pathOrName) const;
    // A click as the window gets one: the pointer goes down and up at the object's tap point
    // (inside its collider, where the click reaches it, as near its centre as can be) through
    // the same picking the window uses, then one frame runs. Empty on success, otherwise why
    // the click cannot reach the object: what gets it instead, or that it is off the screen.
    std::string Tap(const std::string& path);
    // The two halves of a click at the object's tap point, each followed by one frame.
    std::string Press(const std::string& path);
    std::string Release(const std::string& path);
    // A click at a design pixel (the 1080 x 1920 picture, y downwards), then one frame.
    std::string Click(float x, float y);
    // The screen pixel a click on the object goes to, or why there is none.
    std::string TapPixel(const std::string& path, eng::Vec2& pixel) const;
    void BackKey();
    // Names of the active views under the view manager.
    std::vector<std::string> ActiveViews() const;
    // Flushes preferences to disk synchronously.
    bool Flush();

    eng::World& world() { return *world_; }
    eng::PrefStore& prefs() { return *prefs_; }
    eng::HeadlessPlatform& platform() { return platform_; }
    eng::HeadlessMixer& mixer() { return *mixer_; }
    eng::AdsSdk& ads() { return *ads_; }
    // The scripted provider, or nullptr when another one is in use.
    eng::ScriptedAds* scriptedAds() { return dynamic_cast<eng::ScriptedAds*>(ads_.get()); }
    eng::WebClient& web() { return *web_; }
    // Waits, without running frames, until every web request has its answer (at most
    // `wallSeconds` of real time); true when none is left running.
    bool SettleNetwork(double wallSeconds = 5.0) { return web_->WaitAll(wallSeconds); }
    const Options& options() const { return options_; }

  private:
    std::string CheckTappable(const std::string& path, eng::GameObject*& out) const;
    void PointerAt(bool down, eng::Vec2 pixel);
    Options options_;
    eng::HeadlessPlatform platform_;
    std::unique_ptr<eng::HeadlessMixer> mixer_;
    // A device's mixer, reached through one that can note each play in mixer_.
    std::unique_ptr<eng::Mixer> deviceMixer_;
    bool recordPlays_ = false;
    // Taken before the store reads or tidies anything, given up after its last save.
    std::unique_ptr<eng::FolderLock> lock_;
    std::unique_ptr<eng::PrefStore> prefs_;
    std::unique_ptr<eng::AdsSdk> ads_;
    std::unique_ptr<eng::WebClient> web_;
    std::unique_ptr<eng::World> world_;
};

eng::PlatformId ParsePlatform(const std::string& name, bool& ok);

}  // namespace app
