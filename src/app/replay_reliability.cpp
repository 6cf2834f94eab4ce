// Replay commands of the crash-safety soak: a kill on the spot, and the check of the saved game
// after "start main" (the inventory, the progress keys and the view agree with each other and
// with what was saved).
#include <csignal>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/replay.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/items/item_manager.h"
#include "game/items/key_hole.h"
#include "game/items/set_item.h"
#include "game/panels/input_panel_item.h"
#include "game/room/screws.h"
#include "game/views/frame_manager.h"
#include "game/views/view_list.h"

namespace app {

namespace {

using game::ItemManager;
using game::Settings;

// A finished action that took an item out of the game: one of `items` is gone for good.
struct Use {
    std::vector<std::string> items;
    std::string what;
};

// The preferences as the game found them on disk, taken when its world is made, before the
// room's start saves again.
eng::PrefMap& FoundOnDisk() {
    static eng::PrefMap found;
    return found;
}

ENG_STATIC_RESET(SavedStateFound) {
    eng::PrefMap& found = FoundOnDisk();
    found.clear();
    eng::World* world = eng::World::Current();
    if (!world || !world->hasPrefs()) return;
    eng::PrefStore& prefs = world->prefs();
    for (const std::string& key : prefs.Keys()) {
        if (auto i = prefs.FindInt(key))
            found.emplace(key, *i);
        else if (auto t = prefs.FindString(key))
            found.emplace(key, *t);
    }
}

std::optional<int32_t> FoundInt(const std::string& key) {
    auto it = FoundOnDisk().find(key);
    if (it == FoundOnDisk().end()) return std::nullopt;
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return std::nullopt;
}

std::string FoundText(const std::string& key, const std::string& def) {
    auto it = FoundOnDisk().find(key);
    if (it == FoundOnDisk().end()) return def;
    if (auto* t = std::get_if<std::string>(&it->second)) return *t;
    return def;
}

int32_t Progress(const std::string& key) {
    return Settings::Has(key) ? Settings::Get(key) : 0;
}

std::string NameOf(const eng::ObjRef& ref) {
    eng::GameObject* o = ref.get();
    return o ? o->name() : std::string();
}

void Walk(eng::GameObject& o, const std::function<void(eng::GameObject&)>& fn) {
    fn(o);
    for (auto& c : o.children())
        Walk(*c, fn);
}

// Every finished use in the room, from the components of every object, active or not (their
// creation may not have run, so the keys are derived here as the components derive them).
std::vector<Use> FinishedUses(eng::World& world) {
    std::vector<Use> uses;
    std::set<std::string> seen;
    auto add = [&](std::vector<std::string> items, const std::string& key,
                   const std::string& what) {
        if (Progress(key) != 1 || !seen.insert(key + "/" + what).second) return;
        items.erase(std::remove(items.begin(), items.end(), std::string()), items.end());
        if (!items.empty()) uses.push_back({std::move(items), what});
    };
    for (auto& root : world.roots())
        Walk(*root, [&](eng::GameObject& o) {
            for (auto& c : o.components()) {
                eng::Component* comp = c.get();
                if (auto* hole = dynamic_cast<game::KeyHole*>(comp)) {
                    std::string key = hole->_name + "_isUnlocked";
                    add({NameOf(hole->key)}, key, "the lock " + key);
                } else if (auto* eye = dynamic_cast<game::SetItem_MoaiEye*>(comp)) {
                    std::string key = "issEye" + std::to_string(eye->i);
                    add({NameOf(eye->_item1), NameOf(eye->_item2)}, key, key);
                } else if (dynamic_cast<game::SetItem_Opera*>(comp)) {
                    // Keeps the item.
                } else if (dynamic_cast<game::SetItem_Hammer*>(comp)) {
                    auto* t = static_cast<game::ItemUseTarget*>(comp);
                    std::string name = NameOf(t->_item);
                    if (Progress("iss" + name + "1") == 1)
                        add({name}, "iss" + name + "2", "iss" + name + "1 and 2");
                } else if (auto* target = dynamic_cast<game::ItemUseTarget*>(comp)) {
                    std::string name = NameOf(target->_item);
                    add({name}, "iss" + name, "iss" + name);
                } else if (auto* screws = dynamic_cast<game::ScrewManager*>(comp)) {
                    if (screws->isDriverHide) {
                        std::string key = screws->_name + "_isAllDetached";
                        add({NameOf(screws->driver)}, key, key);
                    }
                } else if (auto* panel = dynamic_cast<game::InputPanelItem*>(comp)) {
                    for (size_t i = 0; i < panel->buttons.size(); ++i) {
                        std::string key = panel->SettingsKey(i);
                        int32_t held = Progress(key);
                        if (held < 1 || static_cast<size_t>(held) > panel->_items.size()) continue;
                        std::string name = NameOf(panel->_items[static_cast<size_t>(held) - 1]);
                        if (seen.insert(key).second) uses.push_back({{name}, key + " (socket)"});
                    }
                }
            }
        });
    return uses;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::vector<std::string> Views(eng::World& world) {
    std::vector<std::string> views;
    for (eng::GameObject* v : game::AllViews(world))
        views.push_back(v->name());
    return views;
}

void CheckSavedState(ReplayContext& ctx) {
    Host& g = ctx.Game();
    if (g.world().sceneName() != "main")
        ReplayContext::Fail("the room running", "scene " + g.world().sceneName());
    std::vector<std::string> problems;
    auto problem = [&](std::string p) { problems.push_back(std::move(p)); };

    // A killed save leaves the old or the new file, never a damaged one.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(ctx.GameOptions().dataDir, ec))
        if (entry.path().filename().string().find("damaged") != std::string::npos)
            problem("a damaged save set aside: " + entry.path().filename().string());

    eng::PrefStore& prefs = g.prefs();
    // A save writes every progress key but the bomb's, which lives in memory only; one
    // missing from a saved game was lost.
    if (FoundInt("isSaved").value_or(0) == 1)
        for (const std::string& key : Settings::GetKeys())
            if (key != "Bomb_isCleared" && !FoundInt(key))
                problem("the saved game lacks the progress key " + key);

    std::string text = FoundText("Items", ",,,,,");
    std::vector<std::string> saved = Split(text);
    std::map<std::string, size_t> slotOf;
    if (saved.size() != ItemManager::kSlotCount) {
        problem("\"Items\" is \"" + text + "\", not six slots");
        saved.resize(ItemManager::kSlotCount);
    }
    for (size_t i = 0; i < saved.size(); ++i) {
        const std::string& name = saved[i];
        if (ItemManager::slots[i].itemName != name)
            problem("slot " + std::to_string(i) + " holds \"" + ItemManager::slots[i].itemName +
                    "\" after loading \"" + text + "\"");
        if (name.empty()) continue;
        auto item = ItemManager::items.find(name);
        if (item == ItemManager::items.end() || !item->second)
            problem("\"Items\" names " + name + ", which is no item");
        else if (static_cast<size_t>(item->second->idx) != i)
            problem("\"Items\" holds " + name + " in slot " + std::to_string(i) +
                    ", not its own slot " + std::to_string(item->second->idx));
        if (!slotOf.emplace(name, i).second) problem(name + " is in two slots");
    }

    std::set<std::string> gone;
    for (auto& [name, data] : ItemManager::items) {
        bool inRoom = Progress("isv" + name) == 1;
        bool inSlot = slotOf.count(name) != 0;
        if (inRoom && inSlot)
            problem(name + " is both in the room (isv" + name + " 1) and in slot " +
                    std::to_string(slotOf[name]));
        if (!inRoom && !inSlot) gone.insert(name);
    }
    // Each finished use accounts for one item that is gone; an item gone without one is lost,
    // and a use whose items are all still there was half done.
    for (const Use& use : FinishedUses(g.world())) {
        auto it = std::find_if(use.items.begin(), use.items.end(),
                               [&](const std::string& n) { return gone.count(n) != 0; });
        if (it == use.items.end())
            problem(use.what + " is done, but " + use.items.front() +
                    " is still held or in the room");
        else
            gone.erase(*it);
    }
    for (const std::string& name : gone)
        problem(name + " is neither in the room nor in a slot, and nothing used it");

    std::vector<std::string> views = Views(g.world());
    std::string start = FoundText("CurrentFrame", "N");
    if (std::find(views.begin(), views.end(), start) == views.end())
        problem("the saved view \"" + start + "\" is no view of the room");
    auto active = g.ActiveViews();
    if (active.size() != 1) problem(std::to_string(active.size()) + " views open after loading");
    // Continuing stores the same inventory again.
    if (problems.empty() && prefs.GetString("Items", ",,,,,") != text)
        problem("\"Items\" is \"" + prefs.GetString("Items", ",,,,,") + "\" after loading \"" +
                text + "\"");

    if (!problems.empty()) {
        std::string found;
        for (auto& p : problems)
            found += "\n  " + p;
        ReplayContext::Fail("a consistent saved game",
                            std::to_string(problems.size()) + " problems:" + found);
    }

    // How far the saved game got: the marks of things done (solved, opened, set, pushed).
    size_t done = 0;
    for (const std::string& key : Settings::GetKeys())
        if ((key.rfind("iss", 0) == 0 || key.find("_is") != std::string::npos) &&
            Settings::Get(key) == 1)
            ++done;
    std::cout << "saved-state: saved " << FoundInt("isSaved").value_or(0) << ", " << done
              << " things done, items \"" << text << "\", view " << start << "\n";
}

// Ends the process on the spot, as a kill from outside would: nothing more is flushed, the
// preference writer may be in the middle of a save.
[[maybe_unused]] const bool kKill = RegisterReplayCommand(
    {.name = "kill",
     .minArgs = 0,
     .maxArgs = 0,
     .usage = "kill",
     .section = "Crash-safety commands",
     .doc = {{"kill",
              "ends the process on the spot with SIGKILL, as a kill from outside would: nothing "
              "more is flushed"}},
     .run = [](ReplayContext&, const std::vector<std::string>&) {
         std::cout.flush();
         ::raise(SIGKILL);
     }});

[[maybe_unused]] const bool kSavedState = RegisterReplayCommand(
    {.name = "expect saved-state",
     .minArgs = 0,
     .maxArgs = 0,
     .usage = "expect saved-state",
     .section = "Crash-safety commands",
     .doc = {{"expect saved-state",
              "with the room running: the preferences as the game found them on disk agree "
              "with the room: no damaged file was set aside, a saved game holds every progress "
              "key, \"Items\" has six slots of known items each in its own slot, no item is both "
              "in the room (\"isv\" key 1) and in a slot, every item gone from both was used "
              "(its lock opened, its \"iss\" key, its socket, its screws) and every such use "
              "took its item, \"CurrentFrame\" names a view, one view is open, and the room "
              "stores the same inventory again; prints `saved-state: ...` with how far the game "
              "got"}},
     .run = [](ReplayContext& ctx, const std::vector<std::string>&) { CheckSavedState(ctx); }});

}  // namespace

}  // namespace app
