#include <SDL.h>

#include <cstdio>

#include "app/replay.h"
#include "engine/backend/headless/headless.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/platform/platform.h"

namespace app {

namespace {

// WIDTHxHEIGHT within the sizes a window may take; false when the text is not one.
bool ParseSize(const std::string& text, int& w, int& h) {
    char rest = 0;
    return std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) == 2 && w >= 90 && h >= 160 &&
           w <= 4096 && h <= 4096;
}

[[maybe_unused]] const bool kScreen = RegisterReplayCommand(
    {.name = "screen",
     .minArgs = 1,
     .maxArgs = 1,
     .usage = "screen WIDTHxHEIGHT",
     .section = "Desktop commands",
     .doc = {{"screen WIDTHxHEIGHT",
              "the window takes that size, as when the player resizes it: the platform reports "
              "it from then on, and one frame runs, in which the cameras refit the picture to "
              "the new shape"}},
     .run = [](ReplayContext& ctx, const auto& args) {
         eng::HeadlessPlatform& platform = ReplayContext::Recorded(ctx.Game(), "screen");
         int w = 0, h = 0;
         if (!ParseSize(args[0], w, h))
             ReplayContext::Usage("screen WIDTHxHEIGHT (from 90x160 to 4096x4096)");
         // As a window resized by the player: the game refits on the next frame.
         platform.screenWidth = w;
         platform.screenHeight = h;
         ctx.Game().Frames(1);
     }});

// The entry is the core table's: a live game's driver draws its own.
[[maybe_unused]] const bool kScreenshot = ImplementReplayCommand(
    "screenshot", [](ReplayContext& ctx, const std::vector<std::string>& args) {
        Host& game = ctx.Game();
        eng::World& world = game.world();
        eng::HeadlessPlatform& platform = ReplayContext::Recorded(game, "screenshot");
        int w = platform.screenWidth, h = platform.screenHeight;
        if (args.size() > 1 && !ParseSize(args[1], w, h))
            ReplayContext::Usage("screenshot FILE.png [WIDTHxHEIGHT] (from 90x160 to 4096x4096)");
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
    });

}  // namespace

}  // namespace app
