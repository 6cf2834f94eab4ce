#include <SDL.h>

#include <cstdio>

#include "app/replay.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/platform/platform.h"

namespace app {

namespace {

[[maybe_unused]] const bool kScreenshot = RegisterReplayCommand(
    {"screenshot", 1, 2, "screenshot FILE.png [WIDTHxHEIGHT]",
     [](ReplayContext& ctx, const auto& args) {
         Session& game = ctx.Game();
         eng::World& world = game.world();
         eng::HeadlessPlatform& platform = game.platform();
         int w = platform.screenWidth, h = platform.screenHeight;
         if (args.size() > 1) {
             char rest = 0;
             if (std::sscanf(args[1].c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 90 || h < 160 ||
                 w > 4096 || h > 4096)
                 ReplayContext::Usage(
                     "screenshot FILE.png [WIDTHxHEIGHT] (from 90x160 to 4096x4096)");
         }
         // The game lays itself out for the screen it is drawn on, then gets its own back.
         int oldW = platform.screenWidth, oldH = platform.screenHeight;
         platform.screenWidth = w;
         platform.screenHeight = h;
         std::string error;
         SDL_Surface* shot = eng::sdl::RenderWorld(world, world.contentDir(), w, h, error);
         platform.screenWidth = oldW;
         platform.screenHeight = oldH;
         bool ok = shot && eng::sdl::SavePng(shot, args[0], error);
         if (shot) SDL_FreeSurface(shot);
         if (!ok) throw ReplayScriptError("screenshot: " + error);
     }});

}  // namespace

}  // namespace app
