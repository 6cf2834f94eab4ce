// The game in the browser: the page's script (src/engine/backend/web/page.js) owns the loop
// and calls these entry points; everything else is the same host and frame driver as on the
// desktop, on the web backend (canvas, Web Audio, fetch, the preference files in the
// browser's storage).
#include <emscripten.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/web_bridge.h"
#include "app/web_main.h"
#include "engine/backend/web/web_backend.h"
#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "game/views/view_list.h"
#include "game/views/view_pictures.h"

namespace {

constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/mothlight";

struct WebGame {
    std::unique_ptr<eng::web::WebBackend> backend;
    std::unique_ptr<app::Host> session;
    app::Options options;
    uint64_t serial = 0;  // counts the sessions made, so the bridge follows a restart
    std::string reply;
    eng::FrameDriver::Result last;   // of the frame run last
    std::set<std::string> pictures;  // every picture of the build
    std::string shownKey;            // the scene and views the pictures below were told for
    std::string wanted;
};

WebGame& Game() {
    static WebGame game;
    return game;
}

// A new session of the page's game on the same storage, booted through the title scene.
int Boot() {
    WebGame& g = Game();
    try {
        g.session = std::make_unique<app::Host>(g.options, *g.backend);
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
    for (const auto& [name, size] : pictures)
        g.pictures.insert(name);
    g.backend = std::make_unique<eng::web::WebBackend>(std::string(lang) == "ja" ? "ja" : "en",
                                                       std::move(pictures), std::move(sounds));
    g.backend->webPlatform().SetScreen(width, height);
    char* clock =
        emscripten_run_script_string("(new URLSearchParams(location.search)).get('clock') || ''");
    g.backend->SetManualClock(clock && std::string(clock) == "manual");
    app::Options o;
    o.lang = g.backend->platform().Language();
    o.contentDir = kContentDir;
    o.dataDir = kDataDir;
    o.ads = app::WebAdsFromPage();
    o.server = server ? server : "";
    g.options = std::move(o);
    return Boot();
}

// As the desktop replay's restart: the game's state is saved and dropped, and a new game
// starts on the saved data in the same page, through the title scene. 0 when it runs, 1 when
// the preferences could not be saved first (the new game starts anyway, from what is saved),
// 2 when the content is broken.
EMSCRIPTEN_KEEPALIVE int ml_restart() {
    WebGame& g = Game();
    if (!g.backend) return 2;
    bool saved = !g.session || g.session->Flush();
    g.session.reset();
    // The new game's log begins empty, as a new process's does.
    eng::Log::Get().Clear();
    g.shownKey.clear();
    int code = Boot();
    return code != 0 ? code : saved ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE void ml_resize(int width, int height) {
    if (Game().backend) Game().backend->webPlatform().SetScreen(width, height);
}

// One frame of dt seconds through the frame driver: the input handed over since the last
// frame goes in, the world steps, and with `draw` the frame is drawn when it changed (or
// always, with `force`). 0 while the game runs, 1 when it asked to quit, 2 when a scene cannot
// be loaded.
EMSCRIPTEN_KEEPALIVE int ml_frame(double dt, int draw, int force) {
    WebGame& g = Game();
    if (!g.session) return 2;
    eng::FrameDriver::Options frame;
    frame.draw = draw != 0;
    frame.forceDraw = force != 0;
    try {
        g.last = g.session->driver().Run(dt, frame);
    } catch (const eng::SceneError& e) {
        eng::LogError(std::string("mothlight: ") + e.what());
        return 2;
    }
    return g.last.quit ? 1 : 0;
}

// What the frame run last drew: 0 nothing, 1 the whole frame, 2 a frame whose pictures are
// still loading.
EMSCRIPTEN_KEEPALIVE int ml_drawn() {
    return static_cast<int>(Game().last.drawn);
}

// Seconds until the next frame is due after the frame run last (Infinity: only on input).
EMSCRIPTEN_KEEPALIVE double ml_next_due() {
    return Game().last.nextDue;
}

// The pictures to have ready (game::PicturesToHaveReady), one a line, when the scene or the
// views shown changed since the last call; otherwise an empty text.
EMSCRIPTEN_KEEPALIVE const char* ml_pictures_wanted() {
    WebGame& g = Game();
    if (!g.session) return "";
    const eng::World& world = g.session->world();
    std::string key = world.sceneName();
    for (eng::GameObject* v : game::ActiveViews(world))
        key += "\n" + v->Path();
    if (key == g.shownKey) return "";
    g.shownKey = std::move(key);
    g.wanted.clear();
    for (const std::string& name : game::PicturesToHaveReady(world, g.pictures))
        g.wanted += name + "\n";
    return g.wanted.c_str();
}

// Draws without stepping, as ml_drawn counts.
EMSCRIPTEN_KEEPALIVE int ml_draw(int force) {
    WebGame& g = Game();
    if (!g.session) return 0;
    return static_cast<int>(g.session->driver().Draw(force != 0));
}

// The pointer going down (0), moving (1) or up (2) at a canvas pixel; without a position
// (`at` 0) the system took the pointer away.
EMSCRIPTEN_KEEPALIVE void ml_pointer(int kind, int at, double x, double y) {
    WebGame& g = Game();
    if (!g.backend || kind < 0 || kind > 2) return;
    eng::InputEvent e;
    e.kind = kind == 0   ? eng::InputEvent::Kind::Press
             : kind == 1 ? eng::InputEvent::Kind::Move
                         : eng::InputEvent::Kind::Release;
    if (at) e.pixel = eng::Vec2{static_cast<float>(x), static_cast<float>(y)};
    g.backend->input().Push(e);
}

EMSCRIPTEN_KEEPALIVE void ml_back() {
    if (Game().backend) Game().backend->input().Push({eng::InputEvent::Kind::Back, std::nullopt});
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
// For the bridge: the game the page plays.
Host* WebSession() {
    return Game().session.get();
}

uint64_t WebSessionSerial() {
    return Game().serial;
}

std::unique_ptr<Host> MakeHeadlessGame(const Options&) {
    throw std::runtime_error("the browser build runs no headless game");
}
}  // namespace app
