#include "app/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iostream>
#include <utility>

#include "app/content_watch.h"
#include "app/session.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/platform/log.h"
#include "game/views/view_list.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 60.0;
// The longest step a frame makes up for after the loop was held up.
constexpr double kMaxStep = 0.1;
// A still game wakes at least this often, though nothing is due.
constexpr double kLongestSleep = 0.5;
// How often a watching game looks at its content files; a look that finds nothing runs no frame.
constexpr double kWatchEvery = 0.5;

// Shows the view the options ask for; false (with the reason said) when there is none.
bool OpenAskedView(Host& host, const PlayOptions& o) {
    if (o.view.empty()) return true;
    std::string error = host.OpenView(o.view);
    if (error.empty()) return true;
    std::cerr << "mothlight: --view " << o.view << ": " << error << "\n";
    return false;
}

int PlayHeadless(const PlayOptions& o) {
    try {
        Session s(o.game);
        s.Start(FirstScene(o));
        if (!OpenAskedView(s, o)) return 2;
        s.Frames(o.frames < 0 ? 180 : o.frames);
        s.Flush();
        std::string error;
        if (!o.screenshot.empty() &&
            !eng::sdl::SaveScreenshot(s.world(), s.world().contentDir(), s.platform().screenWidth,
                                      s.platform().screenHeight, o.screenshot, error)) {
            std::cerr << "mothlight: the screenshot failed: " << error << "\n";
            return 1;
        }
    } catch (const eng::SceneError& e) {
        std::cerr << "mothlight: " << e.what() << "\n";
        return 2;
    }
    return 0;
}

// SDL_VIDEODRIVER counts too, so a driver chosen by hand works with no X or Wayland display. A
// variable set to an empty text counts as unset.
bool HasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

// The game in a window: the desktop backend, the host on it, and the loop that sleeps until
// the frame driver's next due time or the player's input.
class Desktop {
  public:
    explicit Desktop(const PlayOptions& o) : o_(o) {}
    ~Desktop() {
        host_.reset();
        sdl_.reset();
        SDL_Quit();
    }

    int Run() {
        // Looking the font up reads fontconfig's caches; it runs while the window opens.
        std::future<std::pair<eng::sdl::FontFaces, std::string>> font =
            std::async(std::launch::async, [] {
                std::string error;
                eng::sdl::FontFaces faces = eng::sdl::FindFonts(error);
                return std::pair{faces, error};
            });
        if (!HasDisplay() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            std::string why = HasDisplay() ? SDL_GetError() : "DISPLAY is not set";
            std::cerr << "mothlight: no display to open the game window on (" << why
                      << "). Set DISPLAY to an X server (for example run under xvfb-run), or "
                         "play without a window with --headless.\n";
            return 2;
        }
        std::string lang = o_.game.lang.empty() ? eng::LanguageFromEnvironment()
                                                : (o_.game.lang == "ja" ? "ja" : "en");
        // A second game on the folder is refused before its window opens, and told so where a
        // player started from a menu sees it, not only on the terminal.
        auto lock = std::make_unique<eng::FolderLock>(o_.game.dataDir);
        if (lock->state() == eng::FolderLock::State::InUse) {
            std::string text = DataFolderInUse(o_.game.dataDir).what();
            std::cerr << "mothlight: " << text << "\n";
            if (lang == "ja")
                text =
                    "このゲームのデータフォルダは、もう一つのゲームが使っています。"
                    "そちらを閉じてから、もう一度始めてください。\n\n" +
                    text;
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "mothlight", text.c_str(), nullptr);
            return 2;
        }
        eng::sdl::SdlBackend::Setup setup{lang, !o_.game.network, o_.game.contentDir, o_.width,
                                          o_.height};
        if (setup.width <= 0 || setup.height <= 0) {
            SDL_Rect usable{0, 0, 1080, 1920};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1080, 1920};
            FitPortraitWindow(usable.w, usable.h, setup.width, setup.height);
        }
        sdl_ = std::make_unique<eng::sdl::SdlBackend>();
        std::string error;
        if (!sdl_->Open(setup, error)) {
            std::cerr << "mothlight: " << error << "\n";
            return 2;
        }
        auto [fontFaces, fontError] = font.get();
        sdl_->SetFonts(fontFaces, fontError);
        try {
            host_ = std::make_unique<Host>(o_.game, *sdl_, std::move(lock));
            host_->Start(FirstScene(o_));
            if (!OpenAskedView(*host_, o_)) return 2;
        } catch (const eng::SceneError& e) {
            std::cerr << "mothlight: " << e.what() << "\n";
            return 2;
        }
        if (o_.watch || o_.game.platform == "editor") {
            watch_ = std::make_unique<ContentWatch>(o_.game.contentDir);
            eng::LogInfo("Watching " + o_.game.contentDir.string() +
                         " for changes; F5 reads the content again at any time");
        }
        int code = Loop();
        if (!host_->Flush()) eng::LogError("The saved game could not be written at quit.");
        return code;
    }

  private:
    // Every third frame shows the next view; false once all have been shown.
    bool VisitNextView() {
        if (frame_ == 1) {
            for (eng::GameObject* view : game::AllViews(host_->world()))
                views_.push_back(view);
            eng::LogInfo("Visiting " + std::to_string(views_.size()) + " views");
        }
        if (frame_ % 3 != 1) return true;
        if (visited_ >= views_.size()) {
            if (++rounds_ >= o_.visitRounds || views_.empty()) return false;
            visited_ = 0;
        }
        for (auto& v : views_)
            if (v.get() && v.get() != views_[visited_].get()) v->SetActive(false);
        if (eng::GameObject* v = views_[visited_].get()) {
            if (v->parent()) v->parent()->SetActive(true);
            v->SetActive(true);
        }
        ++visited_;
        return true;
    }

    // -1 means no limit. A screenshot run without a frame count takes 1. Loop checks the limit
    // after stepping, so a count of 0 still steps once.
    int Limit() const { return o_.frames < 0 ? (o_.screenshot.empty() ? -1 : 1) : o_.frames; }

    int Capture() {
        SDL_Renderer* renderer = sdl_->sdlRenderer();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        std::string error;
        bool ok = shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                               shot->pixels, shot->pitch) == 0;
        if (!ok) error = SDL_GetError();
        if (ok) ok = eng::sdl::SavePng(shot, o_.screenshot, error);
        if (shot) SDL_FreeSurface(shot);
        SDL_RenderPresent(renderer);
        if (!ok) {
            std::cerr << "mothlight: the screenshot failed: " << error << "\n";
            return 1;
        }
        eng::LogInfo("Screenshot written to " + o_.screenshot.string());
        return 0;
    }

    // Sleeps until `until` on the backend's clock or until input that needs a frame; true when
    // the frame is to run at once. A watching game also wakes to look at its files, and runs a
    // frame only when they changed.
    bool SleepUntil(double until) {
        eng::FrameDriver& driver = host_->driver();
        for (;;) {
            double now = sdl_->Now();
            if (watch_ && now >= nextLook_) {
                nextLook_ = now + kWatchEvery;
                if (watch_->Changed()) {
                    reloadAsked_ = true;
                    return true;
                }
            }
            double wait = until - now;
            if (wait <= 0) return false;
            if (watch_) wait = std::min(wait, std::max(nextLook_ - now, 0.001));
            if (!sdl_->events().Wait(wait)) continue;
            // Input reaches the world as it arrives; a move alone needs no frame.
            bool changed = driver.TakeInput();
            if (sdl_->TakeReloadKey()) reloadAsked_ = true;
            if (changed || reloadAsked_ || sdl_->closed() || sdl_->windowChanged()) return true;
        }
    }

    // The content read again between two frames; a scene that does not load leaves the game
    // as it runs, with the reason on the terminal and in the window's title until a reload
    // succeeds.
    void ReloadContent() {
        reloadAsked_ = false;
        std::string error = host_->Reload();
        std::string title = error.empty() ? "mothlight"
                                          : "mothlight: the changed scene does not load, the "
                                            "running one stays (the terminal says why)";
        SDL_SetWindowTitle(sdl_->window(), title.c_str());
    }

    int Loop() {
        // A screenshot run steps exact frames as fast as it can, so what it shows is repeatable.
        bool fixed = !o_.screenshot.empty();
        eng::FrameDriver& driver = host_->driver();
        double last = sdl_->Now(), next = last, due = 0;
        while (!sdl_->closed()) {
            if (!fixed && SleepUntil(next)) next = sdl_->Now();
            if (sdl_->closed()) break;
            double t = sdl_->Now();
            // A long stall (a dragged window, a debugger) is not caught up on, but a sleep the
            // driver asked for is: the world steps over the time nothing was due.
            double dt = fixed ? kFrame : std::clamp(t - last, 0.0, std::max(kMaxStep, due));
            last = t;
            bool end = Limit() >= 0 && frame_ + 1 >= Limit();
            bool stop = false;
            eng::FrameDriver::Options frame;
            frame.draw = !(end && fixed);
            if (reloadAsked_) {
                ReloadContent();
                // The same objects may now show other pictures.
                frame.forceDraw = true;
            }
            frame.afterStep = [&] {
                ++frame_;
                if (o_.visitViews && !VisitNextView()) stop = true;
            };
            eng::FrameDriver::Result r;
            try {
                r = driver.Run(dt, frame);
            } catch (const eng::SceneError& err) {
                // A scene that cannot be loaded ends the game cleanly; the save is kept.
                std::cerr << "mothlight: " << err.what() << "\n";
                return 2;
            }
            if (stop || r.quit || end) break;
            // Due at once: the next display frame. Later: a sleep, woken early by input. Visiting
            // the views counts frames, so it keeps the display rate.
            due = o_.visitViews ? 0.0 : std::min(r.nextDue, kLongestSleep);
            next = due <= kFrame ? std::max(next + kFrame, t) : t + due;
        }
        if (!o_.screenshot.empty()) {
            // The last frame is read back before it is shown.
            sdl_->HoldPresent(true);
            driver.Draw(true);
            sdl_->HoldPresent(false);
            return Capture();
        }
        return 0;
    }

    PlayOptions o_;
    std::unique_ptr<eng::sdl::SdlBackend> sdl_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<ContentWatch> watch_;
    double nextLook_ = 0;
    bool reloadAsked_ = false;
    std::vector<eng::ObjRef> views_;
    size_t visited_ = 0;
    int rounds_ = 0;
    int frame_ = 0;
};

}  // namespace

std::string FirstScene(const PlayOptions& options) {
    if (!options.scene.empty()) return options.scene;
    return options.view.empty() ? "title" : "main";
}

// Starts from the height and turns to the width only if the result is too wide. For 400 x 1000,
// height 900 gives width 506, above the limit of 360, so the window becomes 360 x 640. The sides
// keep 9:16 apart from integer rounding, and the minimum is applied last, so it wins on a tiny
// screen.
void FitPortraitWindow(int usableWidth, int usableHeight, int& width, int& height) {
    // Nine tenths of the screen at most, never larger than the design picture.
    height = std::min(1920, usableHeight * 9 / 10);
    width = height * 9 / 16;
    if (width > usableWidth * 9 / 10) {
        width = std::min(1080, usableWidth * 9 / 10);
        height = width * 16 / 9;
    }
    width = std::max(width, 90);
    height = std::max(height, 160);
}

// Echo is switched on before either path, so messages from the start are shown too. The result is
// 0 for a normal end, 1 for a failed screenshot and 2 when the game could not start or load a
// scene.
int Play(const PlayOptions& options) {
    eng::Log::Get().SetEcho(true);
    if (options.headless) return PlayHeadless(options);
    Desktop desktop(options);
    return desktop.Run();
}

}  // namespace app
