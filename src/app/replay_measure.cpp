// Replay commands that let a measurement drive the game: draw every frame of a replay into a
// real window, and tell where on the screen an object is to click it from outside.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/replay.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_text.h"
#include "engine/input/collider.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/render/draw_order.h"
#include "engine/render/sprite.h"

namespace app {

namespace {

// A window the running world is drawn into at the end of every frame in which what it shows
// changed, as the desktop loop draws. The world's end-of-frame hook owns it, so it closes
// with the world.
class FrameWindow {
  public:
    static std::shared_ptr<FrameWindow> Open(const eng::World& world, int w, int h) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw ReplayScriptError(std::string("window: no display: ") + SDL_GetError());
        auto fw = std::shared_ptr<FrameWindow>(new FrameWindow(world.contentDir()));
        // The renderer the window game picks (src/app/desktop.cpp): SDL's software renderer
        // unless SDL_RENDER_DRIVER names another.
        const char* chosen = std::getenv("SDL_RENDER_DRIVER");
        bool software = !chosen || !*chosen || std::string(chosen) == "software";
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        fw->window_ =
            SDL_CreateWindow("mothlight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
        if (fw->window_ && !software)
            fw->renderer_ = SDL_CreateRenderer(fw->window_, -1, SDL_RENDERER_ACCELERATED);
        if (fw->window_ && !fw->renderer_)
            fw->renderer_ = SDL_CreateRenderer(fw->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!fw->renderer_)
            throw ReplayScriptError(std::string("window: cannot draw: ") + SDL_GetError());
        std::string fontError;
        fw->text_ = std::make_unique<eng::sdl::TextRasterizer>(eng::sdl::FindFonts(fontError));
        if (!fw->text_->ok()) eng::LogError("Text: " + fontError);
        fw->scene_ = std::make_unique<eng::sdl::SceneRenderer>(fw->renderer_, fw->contentDir_,
                                                               fw->text_.get());
        return fw;
    }

    ~FrameWindow() {
        std::cerr << "window: " << drawn_ << " frames drawn\n";
        scene_.reset();
        text_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Frame(eng::World& world) {
        SDL_PumpEvents();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        bool changed = scene_->Prepare(world, w, h);
        if (!(world.TakeDirty() || changed)) return;
        scene_->Draw();
        SDL_RenderPresent(renderer_);
        ++drawn_;
    }

  private:
    explicit FrameWindow(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}
    std::filesystem::path contentDir_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::sdl::TextRasterizer> text_;
    std::unique_ptr<eng::sdl::SceneRenderer> scene_;
    long drawn_ = 0;
};

[[maybe_unused]] const bool kWindow = RegisterReplayCommand(
    {.name = "window",
     .minArgs = 1,
     .maxArgs = 1,
     .usage = "window WIDTHxHEIGHT",
     .section = "Measurement commands",
     .doc = {{"window WIDTHxHEIGHT",
              "opens a real window of that size and draws the running game into it at the end "
              "of every frame in which what it shows changed, as the desktop loop draws; at "
              "the end prints `window: N frames drawn`"}},
     .run = [](ReplayContext& ctx, const auto& args) {
         int w = 0, h = 0;
         char rest = 0;
         if (std::sscanf(args[0].c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 90 || h < 160 ||
             w > 4096 || h > 4096)
             ReplayContext::Usage("window WIDTHxHEIGHT (from 90x160 to 4096x4096)");
         eng::World& world = ctx.Game().world();
         auto fw = FrameWindow::Open(world, w, h);
         fw->Frame(world);
         world.AddEndOfFrameHook([fw, &world] { fw->Frame(world); });
     }});

// Where a click on the object lands, in fractions of the screen: the tap point the replay's
// own taps use (an object without a collider: its position).
[[maybe_unused]] const bool kPoint = RegisterReplayCommand(
    {.name = "point",
     .minArgs = 1,
     .maxArgs = 1,
     .usage = "point PATH",
     .section = "Measurement commands",
     .doc = {{"point PATH",
              "prints `point PATH X Y`: where a click on the object lands, in fractions of the "
              "screen (its tap point, as `tap` uses; an object without a collider: its "
              "position), so a tool outside can click it"}},
     .run = [](ReplayContext& ctx, const auto& args) {
         Host& game = ctx.Game();
         eng::GameObject* o = game.Resolve(args[0]);
         if (!o) ReplayContext::Fail("an object at " + args[0], "no object");
         eng::Vec2 px;
         if (o->GetComponent<eng::Collider>()) {
             if (std::string why = game.TapPixel(args[0], px); !why.empty())
                 ReplayContext::Fail("a point where a click reaches " + args[0], why);
         } else {
             eng::Vec3 p = o->WorldPosition();
             auto at = eng::WorldToScreenPoint(game.world(), {p.x, p.y});
             if (!at) ReplayContext::Fail(args[0] + " on the screen", "off every camera's view");
             px = *at;
         }
         float fx = px.x / static_cast<float>(game.world().platform().ScreenWidth());
         float fy = px.y / static_cast<float>(game.world().platform().ScreenHeight());
         std::printf("point %s %.4f %.4f\n", args[0].c_str(), static_cast<double>(fx),
                     static_cast<double>(fy));
         std::fflush(stdout);
     }});

}  // namespace

}  // namespace app
