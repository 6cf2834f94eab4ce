#include <SDL.h>

#include "app/replay.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/platform/platform.h"

namespace app {

namespace {

[[maybe_unused]] const bool kScreenshot = RegisterReplayCommand(
    {"screenshot", 1, 1, "screenshot FILE.png", [](ReplayContext& ctx, const auto& args) {
         Session& game = ctx.Game();
         eng::World& world = game.world();
         std::string error;
         SDL_Surface* shot =
             eng::sdl::RenderWorld(world, world.contentDir(), world.platform().ScreenWidth(),
                                   world.platform().ScreenHeight(), error);
         bool ok = shot && eng::sdl::SavePng(shot, args[0], error);
         if (shot) SDL_FreeSurface(shot);
         if (!ok) throw ReplayScriptError("screenshot: " + error);
     }});

}  // namespace

}  // namespace app
