/*
 * Adds the replay command that opens one named view, registering it during static initialisation.
 */
#include <string>

#include "app/replay.h"

namespace app {

namespace {

// One view at once, as the window game's --view opens it.
[[maybe_unused]] const bool kView = RegisterReplayCommand(
    {.name = "view",
     .minArgs = 1,
     .maxArgs = 1,
     .usage = "view NAME",
     .section = "Core commands",
     .doc = {{"view NAME",
              "shows the view NAME as the one view of the running scene, at once, as a move "
              "there would and as `mothlight --view NAME` opens the window game; a script error "
              "when the scene has no view of that name, listing the names spelled like it"}},
     .run = [](ReplayContext& ctx, const auto& args) {
         // OpenView reports failure as text and success as an empty string, so a non-empty result
         // becomes the script error, prefixed with the command's name.
         if (std::string error = ctx.Game().OpenView(args[0]); !error.empty())
             throw ReplayScriptError("view: " + error);
     }});

}  // namespace

}  // namespace app
