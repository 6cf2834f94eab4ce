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

#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_mixer.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/platform/log.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kIdleFrame = 1.0 / 20.0;
constexpr int kIdleAfter = 30;  // frames without a change

int PlayHeadless(const PlayOptions& o) {
    try {
        Session s(o.game);
        s.Start(o.scene.empty() ? "title" : o.scene);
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

bool HasDisplay() {
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(var); v && *v) return true;
    return false;
}

int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The window, its renderer and the game's way of drawing, torn down in the right order.
class Desktop {
  public:
    explicit Desktop(const PlayOptions& o) : o_(o) {}
    ~Desktop() {
        session_.reset();
        scene_.reset();
        text_.reset();
        mixer_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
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
        if (!OpenWindow()) return 2;

        platform_ = std::make_unique<eng::sdl::SdlPlatform>(lang, !o_.game.network);
        platform_->SetWindow(window_, renderer_);
        mixer_ = std::make_unique<eng::sdl::SdlMixer>(o_.game.contentDir);
        auto [fontFaces, fontError] = font.get();
        text_ = std::make_unique<eng::sdl::TextRasterizer>(fontFaces);
        if (!text_->ok()) eng::LogError("Text: " + fontError);
        scene_ =
            std::make_unique<eng::sdl::SceneRenderer>(renderer_, o_.game.contentDir, text_.get());
        try {
            session_ = std::make_unique<Session>(
                o_.game, Devices{platform_.get(), mixer_.get(), std::move(lock)});
            session_->Start(o_.scene.empty() ? "title" : o_.scene);
        } catch (const eng::SceneError& e) {
            std::cerr << "mothlight: " << e.what() << "\n";
            return 2;
        }
        int code = Loop();
        if (!session_->Flush()) eng::LogError("The saved game could not be written at quit.");
        return code;
    }

  private:
    bool OpenWindow() {
        int w = o_.width, h = o_.height;
        if (w <= 0 || h <= 0) {
            SDL_Rect usable{0, 0, 1080, 1920};
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 1080, 1920};
            FitPortraitWindow(usable.w, usable.h, w, h);
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // Pictures are rasterised at the size they are drawn and still views are not redrawn,
        // so SDL's software renderer on the window's own framebuffer is enough; it starts in a
        // fraction of the time of a GL context and loads no GL driver. SDL_RENDER_DRIVER picks
        // another renderer.
        const char* chosen = std::getenv("SDL_RENDER_DRIVER");
        bool software = !chosen || !*chosen || std::string(chosen) == "software";
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window_ = SDL_CreateWindow("mothlight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            std::cerr << "mothlight: cannot open the window: " << SDL_GetError() << "\n";
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 90, 160);
        if (!software)
            renderer_ = SDL_CreateRenderer(window_, -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            std::cerr << "mothlight: cannot draw in the window: " << SDL_GetError() << "\n";
            return false;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0)
            eng::LogInfo(std::string("Window ") + std::to_string(w) + "x" + std::to_string(h) +
                         ", drawn by " + info.name);
        return true;
    }

    void Pointer(bool down, float px, float py) {
        std::optional<eng::Vec2> p = scene_->ScreenToWorld(px, py);
        eng::World& world = session_->world();
        if (down) {
            if (p) world.PointerDown(*p);
        } else {
            // Released outside every view: the press is let go without a tap.
            world.PointerUp(p.value_or(eng::Vec2{1e9f, 1e9f}));
        }
    }

    void Handle(const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONDOWN ||
            e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP ||
            e.type == SDL_WINDOWEVENT)
            input_ = true;
        switch (e.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    session_->world().ReportBackKey();
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; their mouse copies are dropped.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Pointer(e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
                            static_cast<float>(e.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                bool down = e.type == SDL_FINGERDOWN;
                if (down && finger_) break;  // one finger taps at a time
                if (!down && (!finger_ || *finger_ != e.tfinger.fingerId)) break;
                finger_ = down ? std::optional<SDL_FingerID>(e.tfinger.fingerId) : std::nullopt;
                int w = 0, h = 0;
                SDL_GetRendererOutputSize(renderer_, &w, &h);
                Pointer(down, e.tfinger.x * static_cast<float>(w),
                        e.tfinger.y * static_cast<float>(h));
                break;
            }
            case SDL_WINDOWEVENT:
                redraw_ = true;
                break;
            default:
                break;
        }
    }

    // True when a new frame was drawn.
    bool DrawFrame(bool force) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        scene_->SetNotice(platform_->Notice());
        bool changed = scene_->Prepare(session_->world(), w, h);
        bool dirty = session_->world().TakeDirty();
        if (!(changed || dirty || redraw_ || force)) return false;
        redraw_ = false;
        scene_->Draw();
        // A screenshot's last frame is presented after the capture.
        if (!o_.screenshot.empty() && frame_ >= Limit()) return true;
        SDL_RenderPresent(renderer_);
        if (!firstDrawn_) {
            firstDrawn_ = true;
            eng::LogInfo("First frame drawn at " + std::to_string(WallClockMs()) + " ms");
        }
        // Measurements time scene changes by these lines (tools/game_figures.sh).
        if (const std::string& scene = session_->world().sceneName(); scene != drawnScene_) {
            drawnScene_ = scene;
            eng::LogInfo("First frame of scene " + scene + " drawn at " +
                         std::to_string(WallClockMs()) + " ms");
        }
        return true;
    }

    // Every third frame shows the next view; false once all have been shown.
    bool VisitNextView() {
        if (frame_ == 1) {
            session_->world().ForEachActive([&](eng::GameObject& o) {
                for (auto& c : o.components())
                    if (c->Type().name == "FrameManager")
                        for (auto& group : o.children())
                            for (auto& view : group->children())
                                views_.push_back(view.get());
            });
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

    int Limit() const { return o_.frames < 0 ? (o_.screenshot.empty() ? -1 : 1) : o_.frames; }

    int Capture() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        std::string error;
        bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                               shot->pixels, shot->pitch) == 0;
        if (!ok) error = SDL_GetError();
        if (ok) ok = eng::sdl::SavePng(shot, o_.screenshot, error);
        if (shot) SDL_FreeSurface(shot);
        SDL_RenderPresent(renderer_);
        if (!ok) {
            std::cerr << "mothlight: the screenshot failed: " << error << "\n";
            return 1;
        }
        eng::LogInfo("Screenshot written to " + o_.screenshot.string());
        return 0;
    }

    int Loop() {
        // A screenshot run steps exact frames as fast as it can, so what it shows is repeatable.
        bool fixed = !o_.screenshot.empty();
        const uint64_t freq = SDL_GetPerformanceFrequency();
        auto now = [&] {
            return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq);
        };
        double last = now(), next = last;
        SDL_Event e;
        while (running_) {
            if (!fixed) {
                double wait = next - now();
                if (wait > 0 &&
                    SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000))) == 1)
                    Handle(e);
            }
            while (SDL_PollEvent(&e))
                Handle(e);
            if (!running_) break;
            if (std::exchange(input_, false)) {
                // A tap or key is answered at once, and the view goes back to full rate.
                idleFrames_ = 0;
                next = now();
            }
            double t = now();
            if (!fixed && t < next) continue;
            double dt = fixed ? kFrame : std::clamp(t - last, 0.0, 0.1);
            last = t;
            // A view that has not changed for a while steps at a third of the rate: timed
            // waits still end (at most one idle frame late) while the game costs far less.
            bool idle = idleFrames_ > kIdleAfter;
            next = std::max(next + (idle ? kIdleFrame : kFrame), t);
            try {
                session_->world().Step(dt);
            } catch (const eng::SceneError& err) {
                // A scene that cannot be loaded ends the game cleanly; the save is kept.
                std::cerr << "mothlight: " << err.what() << "\n";
                return 2;
            }
            ++frame_;
            if (o_.visitViews && !VisitNextView()) break;
            if (platform_->quitRequested()) break;
            bool end = Limit() >= 0 && frame_ >= Limit();
            if (!(end && fixed)) idleFrames_ = DrawFrame(false) ? 0 : idleFrames_ + 1;
            if (end) break;
        }
        if (!o_.screenshot.empty()) {
            DrawFrame(true);
            return Capture();
        }
        return 0;
    }

    PlayOptions o_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::sdl::SdlPlatform> platform_;
    std::unique_ptr<eng::sdl::SdlMixer> mixer_;
    std::unique_ptr<eng::sdl::TextRasterizer> text_;
    std::unique_ptr<eng::sdl::SceneRenderer> scene_;
    std::unique_ptr<Session> session_;
    std::optional<SDL_FingerID> finger_;
    std::vector<eng::ObjRef> views_;
    size_t visited_ = 0;
    int rounds_ = 0;
    bool running_ = true, redraw_ = true, firstDrawn_ = false, input_ = false;
    int idleFrames_ = 0;
    std::string drawnScene_;
    int frame_ = 0;
};

}  // namespace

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

int Play(const PlayOptions& options) {
    eng::Log::Get().SetEcho(true);
    if (options.headless) return PlayHeadless(options);
    Desktop desktop(options);
    return desktop.Run();
}

}  // namespace app
