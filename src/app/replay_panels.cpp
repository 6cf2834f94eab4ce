/*
 * Registers one check on the text an object displays. The object is resolved in the running game,
 * its Text component is fetched, and the string must equal the script's exactly, spaces and case
 * included.
 */
#include <string>

#include "app/replay.h"
#include "engine/render/sprite.h"

namespace app {

namespace {

// The text of a text display: a panel's digit window, the bomb countdown.
[[maybe_unused]] const bool kDisplay = RegisterReplayCommand(
    {.name = "expect display",
     .minArgs = 2,
     .maxArgs = 2,
     .usage = "expect display PATH \"TEXT\"",
     .section = "Panel commands",
     .doc = {{"expect display PATH \"TEXT\"",
              "the text display on PATH (a digit window, the bomb countdown) shows TEXT"}},
     .run = [](ReplayContext& ctx, const auto& args) {
         eng::GameObject* o = ctx.Game().Resolve(args[0]);
         // A missing object and an object without a Text fail separately, before either pointer is
         // used.
         if (!o) ReplayContext::Fail("a text display at " + args[0], "no object");
         auto* text = o->GetComponent<eng::Text>();
         if (!text) ReplayContext::Fail("a text display at " + args[0], "no Text on it");
         if (text->text != args[1])
             ReplayContext::Fail(args[0] + " showing \"" + args[1] + "\"",
                                 "\"" + text->text + "\"");
     }});

}  // namespace

}  // namespace app
