/*
 * Gives replay scripts two checks on the inventory and one action on it. The checks read the item
 * manager's static state directly and compare names, with `-` in the script standing for the empty
 * name in both directions. The action goes through a tap on the slot's object instead, so
 * selecting takes the same road as a replay's other taps.
 */
#include <string>

#include "app/replay.h"
#include "game/items/item_manager.h"

namespace app {

namespace {

using game::ItemManager;

std::string Shown(const std::string& name) {
    return name.empty() ? "-" : name;
}

// The inverse of Shown: "-" becomes the empty name that an empty slot or an empty selection is
// compared with.
std::string Wanted(const std::string& word) {
    return word == "-" ? std::string() : word;
}

const char* const kSection = "Inventory commands";

[[maybe_unused]] const bool kSlot = RegisterReplayCommand(
    {.name = "expect slot",
     .minArgs = 2,
     .maxArgs = 2,
     .usage = "expect slot N NAME|-",
     .section = kSection,
     .doc = {{"expect slot N NAME", "slot N (0 to 5) holds the item NAME; `-` for an empty slot"}},
     .run = [](ReplayContext& ctx, const auto& args) {
         // The slots are static and need no game object to be read, so the game is asked for
         // first.
         ctx.Game();
         int64_t n = ReplayContext::Int(args[0], "expect slot");
         // The range is checked while the number is still signed; after the cast a -1 would be a
         // huge index.
         if (n < 0 || n >= ItemManager::kSlotCount)
             throw ReplayScriptError("expect slot: no slot " + args[0] + " (0 to 5)");
         const std::string& held = ItemManager::slots[static_cast<size_t>(n)].itemName;
         if (held != Wanted(args[1]))
             ReplayContext::Fail("slot " + args[0] + " " + args[1],
                                 "slot " + args[0] + " " + Shown(held));
     }});

[[maybe_unused]] const bool kSelected = RegisterReplayCommand(
    {.name = "expect selected",
     .minArgs = 1,
     .maxArgs = 1,
     .usage = "expect selected NAME|-",
     .section = kSection,
     .doc = {{"expect selected NAME", "NAME is the selected item; `-` for nothing selected"}},
     .run = [](ReplayContext& ctx, const auto& args) {
         ctx.Game();
         std::string selected = ItemManager::GetSelectItemName();
         if (selected != Wanted(args[0]))
             ReplayContext::Fail("selected " + args[0], "selected " + Shown(selected));
     }});

[[maybe_unused]] const bool kSelect = RegisterReplayCommand(
    {.name = "select",
     .minArgs = 1,
     .maxArgs = 1,
     .usage = "select NAME",
     .section = kSection,
     .doc = {{"select NAME",
              "taps the slot that holds the item NAME (selects it, or deselects it when it is "
              "selected); fails when no slot holds NAME"}},
     .run = [](ReplayContext& ctx, const auto& args) {
         ctx.Game();
         game::SlotData* s = ItemManager::GetSlotItem(args[0]);
         eng::GameObject* frame = s ? s->frame.get() : nullptr;
         // The tap goes to the frame's parent. Each link may be missing, and a null at any step
         // ends in the same failure.
         eng::GameObject* slot = frame ? frame->parent() : nullptr;
         if (!slot) ReplayContext::Fail("a slot holding " + args[0], "none");
         // Tap reports trouble as text, and an empty string means the tap went through.
         if (std::string err = ctx.Tap(slot->Path()); !err.empty())
             ReplayContext::Fail("a tappable slot holding " + args[0], err);
     }});

}  // namespace

}  // namespace app
