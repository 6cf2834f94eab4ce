// The game in the browser: the page's script (src/engine/backend/web/page.js) owns the loop
// and calls these entry points; everything else is the same session as on the desktop, with
// the web backend's devices and the preference files in the browser's storage.
#include <emscripten.h>

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/web_bridge.h"
#include "app/web_main.h"
#include "engine/backend/web/canvas_renderer.h"
#include "engine/backend/web/web_platform.h"
#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/prefs/key_value_files.h"

namespace {

constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/mothlight";

struct WebGame {
    std::unique_ptr<eng::web::WebPlatform> platform;
    std::unique_ptr<eng::web::WebMixer> mixer;
    std::unique_ptr<eng::web::CanvasRenderer> renderer;
    std::unique_ptr<app::Session> session;
    app::Options options;
    uint64_t serial = 0;  // counts the sessions made, so the bridge follows a restart
    std::string reply;
};

WebGame& Game() {
    static WebGame game;
    return game;
}

// A new session of the page's game on the same storage, booted through the title scene.
int Boot() {
    WebGame& g = Game();
    try {
        g.session = std::make_unique<app::Session>(
            g.options,
            app::Devices{g.platform.get(), g.mixer.get(), nullptr, eng::MakeWebTransport()});
        ++g.serial;
        g.session->Start("title");
    } catch (const std::exception& e) {
        eng::LogError(std::string("mothlight: ") + e.what());
        return 2;
    }
    return 0;
}

// Picture sizes and sound lengths from the build (tools/web_content.py).
void ReadManifest(std::map<std::string, eng::Vec2>& pictures,
                  std::map<std::string, double>& sounds) {
    std::string text, error;
    if (!eng::ReadContentFile(kContentDir, "web-manifest.json", eng::FileCaps::kScene, text,
                              error)) {
        eng::LogError("Web: the build's content manifest is missing: " + error);
        return;
    }
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        eng::LogError("Web: the build's content manifest is not valid JSON");
        return;
    }
    const nlohmann::json pictureSizes = json.value("pictures", nlohmann::json::object());
    const nlohmann::json soundLengths = json.value("sounds", nlohmann::json::object());
    for (auto& [name, size] : pictureSizes.items())
        if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number())
            pictures[name] = {size[0].get<float>(), size[1].get<float>()};
    for (auto& [name, length] : soundLengths.items())
        if (length.is_number()) sounds[name] = length.get<double>();
}

}  // namespace

extern "C" {

// Boots the game through the title scene. 0 when it runs, 2 when the content is broken.
EMSCRIPTEN_KEEPALIVE int ml_start(const char* lang, const char* server, int width, int height) {
    eng::Log::Get().SetEcho(true);
    WebGame& g = Game();
    std::map<std::string, eng::Vec2> pictures;
    std::map<std::string, double> sounds;
    ReadManifest(pictures, sounds);
    g.platform = std::make_unique<eng::web::WebPlatform>(std::string(lang) == "ja" ? "ja" : "en");
    g.platform->SetScreen(width, height);
    g.mixer = std::make_unique<eng::web::WebMixer>(std::move(sounds));
    g.renderer = std::make_unique<eng::web::CanvasRenderer>(std::move(pictures));
    app::Options o;
    o.lang = g.platform->Language();
    o.contentDir = kContentDir;
    o.dataDir = kDataDir;
    o.ads = app::WebAdsFromPage();
    o.server = server ? server : "";
    o.fileOps = eng::KeyValueFileOps(std::make_shared<eng::web::LocalStorage>(),
                                     std::string(eng::web::kStoragePrefix));
    g.options = std::move(o);
    return Boot();
}

// As the desktop replay's restart: the game's state is saved and dropped, and a new game
// starts on the saved data in the same page, through the title scene. 0 when it runs, 1 when
// the preferences could not be saved first (the new game starts anyway, from what is saved),
// 2 when the content is broken.
EMSCRIPTEN_KEEPALIVE int ml_restart() {
    WebGame& g = Game();
    if (!g.platform) return 2;
    bool saved = !g.session || g.session->Flush();
    g.session.reset();
    // The new game's log begins empty, as a new process's does.
    eng::Log::Get().Clear();
    int code = Boot();
    return code != 0 ? code : saved ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE void ml_resize(int width, int height) {
    if (Game().platform) Game().platform->SetScreen(width, height);
}

// One frame of dt seconds. 1 when the game asked to quit, 2 when a scene cannot be loaded.
EMSCRIPTEN_KEEPALIVE int ml_frame(double dt) {
    WebGame& g = Game();
    if (!g.session) return 2;
    try {
        g.session->world().Step(dt);
    } catch (const eng::SceneError& e) {
        eng::LogError(std::string("mothlight: ") + e.what());
        return 2;
    }
    return g.platform->quitRequested() ? 1 : 0;
}

// Draws when what the game shows changed (or always, with force): 0 when nothing was drawn,
// 1 when the frame is on the canvas whole, 2 when a picture of it is still loading.
EMSCRIPTEN_KEEPALIVE int ml_draw(int force) {
    WebGame& g = Game();
    if (!g.session) return 0;
    bool changed = g.renderer->Prepare(g.session->world(), g.platform->ScreenWidth(),
                                       g.platform->ScreenHeight(), g.platform->Notice());
    bool dirty = g.session->world().TakeDirty();
    if (!(changed || dirty || force)) return 0;
    return g.renderer->Draw() ? 1 : 2;
}

// A pointer going down or up at a canvas pixel.
EMSCRIPTEN_KEEPALIVE void ml_pointer(int down, double x, double y) {
    WebGame& g = Game();
    if (!g.session) return;
    auto p = g.renderer->ScreenToWorld(static_cast<float>(x), static_cast<float>(y));
    eng::World& world = g.session->world();
    if (down) {
        if (p) world.PointerDown(*p);
    } else {
        // Released outside every view: the press is let go without a tap.
        world.PointerUp(p.value_or(eng::Vec2{1e9f, 1e9f}));
    }
}

EMSCRIPTEN_KEEPALIVE void ml_back() {
    if (Game().session) Game().session->world().ReportBackKey();
}

// Saves now; 1 when everything is saved afterwards.
EMSCRIPTEN_KEEPALIVE int ml_flush() {
    return Game().session && Game().session->Flush() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double ml_frames() {
    return Game().session ? static_cast<double>(Game().session->world().FrameCount()) : 0;
}

// The page's mothlight.call: the registered bridge's reply, or "error: ..." when it throws.
EMSCRIPTEN_KEEPALIVE const char* ml_call(const char* name, const char* text) {
    try {
        Game().reply = eng::web::CallBridge(name ? name : "", text ? text : "");
    } catch (const std::exception& e) {
        Game().reply = std::string("error: ") + e.what();
    }
    return Game().reply.c_str();
}
}

namespace app {
// For the bridge: the session the page plays.
Session* WebSession() {
    return Game().session.get();
}

uint64_t WebSessionSerial() {
    return Game().serial;
}
}  // namespace app
