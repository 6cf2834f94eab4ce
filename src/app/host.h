#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ads/ads_sdk.h"
#include "engine/ads/scripted_ads.h"
#include "engine/audio/mixer.h"
#include "engine/backend/backend.h"
#include "engine/backend/frame_driver.h"
#include "engine/net/web_client.h"
#include "engine/platform/platform.h"
#include "engine/prefs/folder_lock.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/world.h"

namespace eng {
class HeadlessPlatform;
}

namespace app {

// Where the game reads and writes, and how it presents itself.
struct Options {
    std::string lang;  // empty: from the environment
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    std::string platform = "desktop";
    // The file layer of the preference store (tests inject disk faults here); empty: the
    // backend's own storage.
    std::optional<eng::FileOps> fileOps;
    // Advertising provider: "house", "offline" or "scripted"; empty means scripted for headless
    // sessions and house for the desktop game.
    std::string ads;
    // What the scripted provider does until a test says otherwise.
    eng::AdsScript adsScript;
    bool network = true;
    std::string server;  // base address of the maker's web server; empty: the built-in one
    // Makes the transport web requests go over (tests serve their own); empty: the backend's.
    std::function<std::unique_ptr<eng::WebTransport>()> transport;
};

// The data folder is held by another game; nothing has been written to it.
struct DataFolderInUse : std::runtime_error {
    explicit DataFolderInUse(const std::filesystem::path& folder);
};

// The advertising provider of that name ("house", "offline", "scripted"), or nullptr for an
// unknown name. The house ads lead to `appsLink`, the maker's app list.
std::unique_ptr<eng::AdsSdk> MakeAdsProvider(const std::string& name,
                                             const eng::AdsScript& script = {},
                                             const std::string& appsLink = {});

std::filesystem::path DefaultDataDir();
std::filesystem::path DefaultContentDir(const char* argv0);
eng::PlatformId ParsePlatform(const std::string& name, bool& ok);

// The game on a backend: the services the world reaches the outside through (the preference
// store on the data folder's lock, the advertising provider, the web client over the
// backend's transport), the world, and the frame driver every loop runs it with. The desktop
// window, the browser page and the headless session each own one; tests and replays click
// and wait through it.
class Host {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    // Throws DataFolderInUse while another game holds options.dataDir; `lock` is the folder's
    // lock when the caller took it first (the window game does, so that a second game is
    // refused before a window opens).
    Host(Options options, eng::Backend& backend, std::unique_ptr<eng::FolderLock> lock = {});
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Boots as the game does, through the title scene; then loads `scene` if it differs.
    void Start(const std::string& scene = "title");
    // Frames of exactly kFrame through the frame driver.
    void Frames(int n);
    void Wait(double seconds);
    // The whole frames `Wait` runs for that long.
    static int WaitFrames(double seconds);
    // Finds an object by absolute path, or by name among the active ones.
    eng::GameObject* Resolve(const std::string& pathOrName) const;
    // A click as the window gets one: the pointer goes down and up at the object's tap point
    // (inside its collider, where the click reaches it, as near its centre as can be) through
    // the frame driver's pointer rule and the picking of the cameras as they stand, then one
    // frame runs. Empty on
    // success, otherwise why the click cannot reach the object: what gets it instead, or that
    // it is off the screen.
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
    // Shows the view `name` as the one view of the running scene, as a move there would.
    // Empty on success, otherwise why not: the scene has no views, or no view of that name
    // (the message lists the names spelled like it).
    std::string OpenView(const std::string& name);
    // Reads the running scene's file again and drops every picture and sound the backend
    // holds, so the next frame and the next play read their files afresh. The views shown and
    // the progress in memory stay, and the save is left as it was (what the scenes write while
    // one closes and the other opens is taken back). Objects that survive scene
    // loads (the progress store among them) keep what they were made with. Empty on success;
    // otherwise the scene does not load, the running one stays as it is, and the reason is
    // logged and given.
    std::string Reload();
    // Flushes preferences to disk synchronously.
    bool Flush();

    // Keeps a record of what the backend's mixer plays in plays() (for the checks of a replay
    // run against a live game); a headless game keeps one always.
    void RecordPlays(bool on) { recordPlays_ = on; }
    virtual std::vector<eng::PlayedClip>& plays() { return plays_; }
    // The recording platform of a headless game; null on a real device.
    virtual eng::HeadlessPlatform* headless() { return nullptr; }

    eng::World& world() { return *world_; }
    eng::FrameDriver& driver() { return *driver_; }
    eng::Backend& backend() { return backend_; }
    eng::PrefStore& prefs() { return *prefs_; }
    eng::AdsSdk& ads() { return *ads_; }
    // The scripted provider, or nullptr when another one is in use.
    eng::ScriptedAds* scriptedAds() { return dynamic_cast<eng::ScriptedAds*>(ads_.get()); }
    eng::WebClient& web() { return *web_; }
    // Waits, without running frames, until every web request has its answer (at most
    // `wallSeconds` of real time); true when none is left running.
    bool SettleNetwork(double wallSeconds = 5.0) { return web_->WaitAll(wallSeconds); }
    const Options& options() const { return options_; }

  protected:
    // Runs before each of Frames' frames (the headless clock moves on here).
    virtual void BeforeFrame() {}

  private:
    class RecordingMixer;
    std::string CheckTappable(const std::string& path, eng::GameObject*& out) const;
    void PointerAt(bool down, eng::Vec2 pixel);

    Options options_;
    eng::Backend& backend_;
    std::unique_ptr<RecordingMixer> mixer_;
    std::vector<eng::PlayedClip> plays_;
    bool recordPlays_ = false;
    // Taken before the store reads or tidies anything, given up after its last save.
    std::unique_ptr<eng::FolderLock> lock_;
    std::unique_ptr<eng::PrefStore> prefs_;
    std::unique_ptr<eng::AdsSdk> ads_;
    std::unique_ptr<eng::WebClient> web_;
    std::unique_ptr<eng::World> world_;
    std::unique_ptr<eng::FrameDriver> driver_;
};

// The headless game of these options (session.h), where the build has one; the browser's
// build has none and says so.
std::unique_ptr<Host> MakeHeadlessGame(const Options& options);

}  // namespace app
