/*
 * Runs the game in one SDL window. Open creates the window, its renderer, the platform and the
 * mixer; SetFonts must follow before the first frame, because it builds the scene renderer that
 * Prepare and Draw use without a check. The nested classes reach the window and renderer through
 * the owner pointer Open sets. Take turns SDL's queue into input events and flags, and Prepare
 * consumes the window flag to force a redraw, after which Draw paints and presents.
 */
#include "engine/backend/sdl/sdl_backend.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/net/web_transport.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace eng::sdl {

namespace {

// Wall time can be compared between processes, unlike the counter behind Now, whose start is
// arbitrary.
int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

SdlBackend::~SdlBackend() {
    // The scene renderer holds raw pointers to the rasteriser and the SDL renderer, so it goes
    // before both. Left to member destruction, it would outlive the SDL renderer destroyed below.
    renderer_.scene.reset();
    text_.reset();
    mixer_.reset();
    // Either pointer is null when Open never ran or stopped early.
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlBackend::Open(const Setup& setup, std::string& error) {
    renderer_.owner = this;
    events_.owner = this;
    contentDir_ = setup.contentDir;
    // SDL reads this hint when a texture is created, so it is set before there are any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Pictures are rasterised at the size they are drawn and still views are not redrawn,
    // so SDL's software renderer on the window's own framebuffer is enough; it starts in a
    // fraction of the time of a GL context and loads no GL driver. SDL_RENDER_DRIVER picks
    // another renderer.
    const char* chosen = std::getenv("SDL_RENDER_DRIVER");
    // An empty variable counts as unset.
    bool software = !chosen || !*chosen || std::string(chosen) == "software";
    // Without this SDL may back the window's framebuffer with an accelerated texture, which loads
    // the graphics driver after all.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow("mothlight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               setup.width, setup.height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 90, 160);
    if (!software)
        sdl_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Also the fallback when the accelerated renderer could not be created. On failure the window
    // stays in window_ for the destructor.
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0)
        LogInfo(std::string("Window ") + std::to_string(setup.width) + "x" +
                std::to_string(setup.height) + ", drawn by " + info.name);
    platform_ = std::make_unique<SdlPlatform>(setup.language, setup.offline);
    platform_->SetWindow(window_, sdl_);
    mixer_ = std::make_unique<SdlMixer>(setup.contentDir);
    return true;
}

// Call after Open, whose renderer and content folder are passed on here. The rasteriser is kept
// even when it has no usable face, so the scene still gets a valid pointer.
void SdlBackend::SetFonts(const FontFaces& faces, const std::string& lookupError) {
    text_ = std::make_unique<TextRasterizer>(faces);
    if (!text_->ok()) LogError("Text: " + lookupError);
    renderer_.scene = std::make_unique<SceneRenderer>(sdl_, contentDir_, text_.get());
}

// The scene is absent until SetFonts and the mixer until Open, hence both checks.
void SdlBackend::ForgetContent() {
    if (renderer_.scene) renderer_.scene->ForgetPictures();
    if (mixer_) mixer_->ForgetClips();
}

std::unique_ptr<WebTransport> SdlBackend::MakeTransport() {
    return MakeWebTransport();
}

double SdlBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlBackend::Frames::Prepare(const World& w) {
    // Kept for Draw, which reads the scene's name from it, so the world must live until then.
    world = &w;
    int width = 0, height = 0;
    // Output pixels can differ from the window's size on high-density displays.
    SDL_GetRendererOutputSize(owner->sdl_, &width, &height);
    scene->SetNotice(owner->platform_->Notice());
    bool changed = scene->Prepare(w, width, height);
    // The exchange stands first so that the flag is cleared even when the scene changed too;
    // behind a short-circuiting test it would stay set and cause one more redraw.
    return std::exchange(owner->events_.windowChanged, false) || changed;
}

Renderer::Drawn SdlBackend::Frames::Draw() {
    scene->Draw();
    // A held frame skips the log lines as well, so they report only frames that were presented.
    if (holdPresent) return Drawn::Whole;
    SDL_RenderPresent(owner->sdl_);
    if (!firstDrawn) {
        firstDrawn = true;
        LogInfo("First frame drawn at " + std::to_string(WallClockMs()) + " ms");
    }
    // Measurements time scene changes by these lines (tools/game_figures.sh).
    if (world && world->sceneName() != drawnScene) {
        drawnScene = world->sceneName();
        LogInfo("First frame of scene " + drawnScene + " drawn at " +
                std::to_string(WallClockMs()) + " ms");
    }
    return Drawn::Whole;
}

std::optional<Vec2> SdlBackend::Frames::ScreenToWorld(const World&, Vec2 pixel) const {
    return scene->ScreenToWorld(pixel.x, pixel.y);
}

bool SdlBackend::Events::Wait(double seconds) {
    // Without an event to fill in, SDL only looks: what arrived stays queued for Take.
    if (seconds <= 0) return SDL_PollEvent(nullptr) == 1;
    // Rounded up: 0.0004 s becomes 1 ms, where truncation would give 0 and make the caller spin.
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000))) == 1;
}

void SdlBackend::Events::Take(std::vector<InputEvent>& out) {
    // SDL gives finger positions as fractions of the window: x 0.5 on a 607-pixel-wide output
    // becomes 303.5.
    auto fingerPixel = [&](const SDL_TouchFingerEvent& f) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(owner->sdl_, &w, &h);
        return Vec2{f.x * static_cast<float>(w), f.y * static_cast<float>(h)};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed = true;
                break;
            case SDL_KEYUP:
                // Taken on release, because a held key repeats only its key-down event.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    out.push_back({InputEvent::Kind::Back, std::nullopt});
                break;
            case SDL_KEYDOWN:
                // Repeats are ignored, or holding the key would flip the mode back and forth.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    bool full = SDL_GetWindowFlags(owner->window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(owner->window_,
                                            full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                // Stays set until TakeReloadKey collects it.
                if (e.key.keysym.sym == SDLK_F5 && !e.key.repeat) reloadKey = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; their mouse copies are dropped.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    out.push_back(
                        {e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::Press
                                                       : InputEvent::Kind::Release,
                         Vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)}});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    out.push_back({InputEvent::Kind::Move, Vec2{static_cast<float>(e.motion.x),
                                                                static_cast<float>(e.motion.y)}});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                bool down = e.type == SDL_FINGERDOWN;
                // While one finger is tracked, another finger's touch is ignored.
                if (down && finger) break;  // one finger taps at a time
                // Only the tracked finger's lift counts. With finger A down, B down, B up, A up,
                // the output is one Press and one Release, both from A.
                if (!down && (!finger || *finger != e.tfinger.fingerId)) break;
                finger = down ? std::optional<SDL_FingerID>(e.tfinger.fingerId) : std::nullopt;
                out.push_back({down ? InputEvent::Kind::Press : InputEvent::Kind::Release,
                               fingerPixel(e.tfinger)});
                break;
            }
            case SDL_FINGERMOTION:
                if (finger && *finger == e.tfinger.fingerId)
                    out.push_back({InputEvent::Kind::Move, fingerPixel(e.tfinger)});
                break;
            case SDL_WINDOWEVENT:
                // Any window event raises the flag, even one that leaves the picture intact; the
                // cost is one redraw.
                windowChanged = true;
                break;
            default:
                break;
        }
    }
}

}  // namespace eng::sdl
