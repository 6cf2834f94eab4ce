/*
 * Answers named text calls against a live game, mostly in JSON. Call handles the simple queries
 * itself and parses the rest: a single line goes to replay_ and its result through Answer, while a
 * script is fed to the same replay_ line by line until one fails or leaves an action for the
 * caller. In the browser build, a function registered during static initialisation makes the
 * bridge on demand and replaces it when the page's session serial changes.
 */
#include "app/web_bridge.h"

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/web_main.h"
#include "engine/backend/web/web_platform.h"
#endif

namespace app {

namespace {

using nlohmann::json;

std::string Error(const std::string& message) {
    return json{{"code", 2}, {"message", message}}.dump();
}

json Screen(Host& game) {
    eng::Platform& p = game.world().platform();
    return json::array({p.ScreenWidth(), p.ScreenHeight()});
}

}  // namespace

WebBridge::WebBridge(Host& game) : game_(game), replay_(game) {}

std::string WebBridge::Call(std::string_view name, std::string_view text) {
    // As `server wait` on the desktop: answers that have arrived are handed over, no frame runs.
    if (name == "running")
        return game_.SettleNetwork(0.0) ? "0" : std::to_string(game_.web().Running());
    if (name == "state") {
        return json{{"scene", game_.world().sceneName()},
                    {"views", game_.ActiveViews()},
                    {"frame", game_.world().FrameCount()},
                    {"screen", Screen(game_)}}
            .dump();
    }
    if (name != "line" && name != "run")
        return Error("no bridge call \"" + std::string(name) + "\"");
    bool run = name == "run";
    std::string number = run ? "from" : "line";
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // turns into an error reply.
    json in = json::parse(text, nullptr, false);
    if (in.is_discarded() || !in.is_object() || !in.contains("text") || !in["text"].is_string())
        return Error(std::string(name) + ": needs {\"file\":F,\"" + number + "\":N,\"text\":T}");
    std::string file = in.value("file", std::string("script"));
    // A missing, negative or fractional number falls back to 1 for a run, its first line, and to 0
    // for a single line.
    size_t line = in.contains(number) && in[number].is_number_unsigned() ? in[number].get<size_t>()
                                                                         : (run ? 1 : 0);
    if (run) return RunScript(file, in["text"].get<std::string>(), line);
    return Answer(replay_.Run(file, line, in["text"].get<std::string>()));
}

std::string WebBridge::RunScript(const std::string& file, const std::string& text, size_t from) {
    // As the headless replay runs: the log is kept, not echoed.
    struct Quiet {
        // The member initialiser runs before the constructor body, so it captures the old setting,
        // which the destructor restores on every way out, exceptions included.
        bool was = eng::Log::Get().Echo();
        Quiet() { eng::Log::Get().SetEcho(false); }
        ~Quiet() { eng::Log::Get().SetEcho(was); }
    } quiet;
    size_t number = 0, start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++number;
        // Skipped lines are still counted, so a resumed run passes on the script's own line
        // numbers.
        if (number >= from) {
            LiveResult r = replay_.Run(file, number, text.substr(start, end - start), true);
            if (r.code != 0 || r.action.kind != LiveAction::Kind::None) {
                json out = json::parse(Answer(r));
                if (r.code == 0) out["next"] = number + 1;
                return out.dump();
            }
        }
        // Steps over the newline; after a last line without one, start passes the size and the
        // loop ends.
        start = end + 1;
    }
    return json{{"code", 0}, {"done", true}}.dump();
}

std::string WebBridge::Answer(const LiveResult& r) {
    json out{{"code", r.code}};
    if (r.code != 0) {
        out["message"] = r.message;
        return out.dump();
    }
    const LiveAction& a = r.action;
    switch (a.kind) {
        case LiveAction::Kind::None:
            break;
        case LiveAction::Kind::Pointer:
            out["pointer"] = a.pointer;
            out["x"] = a.pixel.x;
            out["y"] = a.pixel.y;
            out["screen"] = Screen(game_);
            out["frames"] = a.frames;
            out["before"] = a.before;
            break;
        case LiveAction::Kind::Frames:
            out["frames"] = a.frames;
            break;
        case LiveAction::Kind::BackKey:
            out["key"] = "back";
            out["frames"] = a.frames;
            break;
        case LiveAction::Kind::Driver:
            out["driver"] = a.words;
            break;
        case LiveAction::Kind::Settle:
            out["settle"] = true;
            break;
    }
    return out.dump();
}

std::function<std::string(std::string_view, std::string_view)> MakeWebBridge(Host& game) {
    // std::function needs a copyable callable, so its copies share one bridge and its replay. The
    // bridge holds a reference, so the game must outlive them all.
    auto bridge = std::make_shared<WebBridge>(game);
    return
        [bridge](std::string_view name, std::string_view text) { return bridge->Call(name, text); };
}

#ifdef __EMSCRIPTEN__

std::string WebAdsFromPage() {
    char* chosen =
        emscripten_run_script_string("(new URLSearchParams(location.search)).get('ads') || ''");
    std::string ads = chosen ? chosen : "";
    if (ads == "scripted" || ads == "offline" || ads == "house") return ads;
    return "house";
}

namespace {

// The page's bridge, made for the page's game at the first call that finds it booted.
[[maybe_unused]] const bool kRegistered = [] {
    eng::web::RegisterBridge([](std::string_view name, std::string_view text) -> std::string {
        static std::unique_ptr<WebBridge> bridge;
        static uint64_t serial = 0;
        // The bridge refers to one Host, so a changed serial means it must be dropped. Comparing
        // addresses would not do, since a new Host can land where the old one was.
        if (!bridge || serial != WebSessionSerial()) {
            bridge.reset();
            Host* game = WebSession();
            if (!game) return Error("the game has not booted yet");
            bridge = std::make_unique<WebBridge>(*game);
            serial = WebSessionSerial();
        }
        return bridge->Call(name, text);
    });
    return true;
}();

}  // namespace

#endif

}  // namespace app
