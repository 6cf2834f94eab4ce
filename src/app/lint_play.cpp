// What play runs into and a quick look at the files does not show: keys the components read
// that a new game does not have, messages no one takes, views no one reaches, redirects that
// open nothing, and picture elements the renderer leaves out.
#include <map>
#include <set>
#include <string>

#include "app/lint.h"
#include "app/view_graph.h"
#include "engine/platform/content_file.h"
#include "engine/reflect/registry.h"
#include "engine/render/sprite.h"
#include "engine/render/svg_subset.h"
#include "engine/scene/message_sink.h"
#include "game/core/settings.h"
#include "game/hints/hint_manager.h"
#include "game/items/key_hole.h"
#include "game/items/pick_ups.h"
#include "game/items/set_item.h"
#include "game/panels/input_panel_bomb.h"
#include "game/panels/input_panel_image.h"
#include "game/panels/input_panel_item.h"
#include "game/panels/panel.h"
#include "game/panels/panel_buttons.h"
#include "game/views/frame_manager.h"
#include "game/views/tap_hooks.h"
#include "game/views/view_list.h"

namespace app {

namespace {

// The progress keys a component forms from its names and reads when it starts: a key the
// catalogue lacks ends that reading with an error line, and what it would show stays blank.
std::vector<std::string> KeysOf(const eng::GameObject& o) {
    std::vector<std::string> keys;
    for (auto* hole : o.GetComponents<game::KeyHole>()) {
        keys.push_back(hole->_name + "_isUnlocked");
        if (dynamic_cast<game::KeyHoleQDoor*>(hole)) {
            keys.push_back(hole->_name + "_isCleared");
            keys.push_back(hole->_name + "_isDetached");
        }
    }
    for (auto* panel : o.GetComponents<game::Panel>()) {
        keys.push_back(panel->ClearedKey());
        size_t dials = 0;
        if (auto* p = dynamic_cast<game::InputPanelImage*>(panel)) dials = p->buttons.size();
        if (auto* p = dynamic_cast<game::InputPanelItem*>(panel)) dials = p->buttons.size();
        if (auto* p = dynamic_cast<game::InputPanelBomb*>(panel)) dials = p->buttons.size();
        for (size_t i = 0; i < dials; ++i)
            keys.push_back(panel->SettingsKey(i));
    }
    for (auto* pick : o.GetComponents<game::PickUpBase>())
        if (auto* item = pick->_item.get()) keys.push_back("isv" + item->name());
    for (auto* set : o.GetComponents<game::SetItem>())
        if (auto* item = set->_item.get(); item && set->Type().name == "SetItem")
            keys.push_back("iss" + item->name());
    for (auto* door : o.GetComponents<game::Door>())
        keys.push_back(door->_name + "_isCleared");
    return keys;
}

void CheckKeys(const LintScene& sc, eng::GameObject& o, LintReport& report) {
    if (!sc.catalogue) return;
    // The one key the game keeps in memory only is never in the catalogue.
    std::set<std::string> seen{game::Settings::kMemoryOnlyKey};
    for (const std::string& key : KeysOf(o))
        if (!sc.catalogue->count(key) && seen.insert(key).second)
            report.Problem(sc, o,
                           "reads the progress key \"" + key + "\", which is not in the catalogue");
    if (o.GetComponent<game::HintManager>())
        for (const auto& entry : game::HintManager::Table())
            if (!sc.catalogue->count(entry.key) && seen.insert(entry.key).second)
                report.Problem(sc, o,
                               "hint \"" + entry.id + "\" shows on the progress key \"" +
                                   entry.key + "\", which is not in the catalogue");
}

// Whether some component of the target takes the named message: a handler of that name, or
// a type that takes messages by their names at run time (the message sink takes those it
// lists; another such type may take any).
bool Takes(const eng::GameObject& target, const std::string& message) {
    const eng::MessageId id = eng::InternMessage(message);
    for (auto& c : target.components()) {
        const eng::TypeInfo& t = c->Type();
        if (t.FindHandler(id)) return true;
        if (!t.handleAny) continue;
        if (auto* sink = dynamic_cast<const eng::MessageSink*>(c.get())) {
            for (auto& m : sink->messages)
                if (m == message) return true;
            continue;
        }
        return true;
    }
    return false;
}

void CheckSend(const LintScene& sc, eng::GameObject& from, const eng::GameObject* target,
               const std::string& message, const std::string& field, LintReport& report) {
    if (!target) {
        report.Problem(sc, from, field + " sends \"" + message + "\" to no object");
        return;
    }
    if (!Takes(*target, message))
        report.Problem(sc, from,
                       field + " sends \"" + message + "\" to " + target->Path() +
                           ", where no component takes it");
}

void CheckMessages(const LintScene& sc, eng::GameObject& o, LintReport& report) {
    for (auto* tap : o.GetComponents<game::TapHandlerBase>()) {
        eng::GameObject* parent = o.parent();
        if (tap->callFunction.empty()) {
            CheckSend(sc, o, parent, "On" + o.name() + "Click", "the tap (callFunction empty)",
                      report);
            continue;
        }
        const eng::GameObject* target = tap->kind == game::eTapKind::Parent ? parent
                                        : tap->kind == game::eTapKind::ParentParent
                                            ? (parent ? parent->parent() : nullptr)
                                            : tap->callObject.get();
        CheckSend(sc, o, target, tap->callFunction, "callFunction", report);
    }
    for (auto* sub : o.GetComponents<game::AnimationSub>())
        for (size_t i = 0; i < sub->sms.size(); ++i)
            CheckSend(sc, o, sub->sms[i].obj.get(), sub->sms[i].func, "sms/" + std::to_string(i),
                      report);
    for (auto* panel : o.GetComponents<game::InputPanelImage>())
        if (panel->SendMessageWithClear)
            for (size_t i = 0; i < panel->arrSendMessageWithClear.size(); ++i)
                CheckSend(sc, o, panel->arrSendMessageWithClear[i].obj.get(),
                          panel->arrSendMessageWithClear[i].func,
                          "arrSendMessageWithClear/" + std::to_string(i), report);
}

// The views of the room by name, and each view's redirect when it has one: a view whose own
// object carries a FrameMoverAuto child opens another view in its place at once.
struct Views {
    std::map<std::string, eng::GameObject*> byName;
    std::map<std::string, std::pair<eng::GameObject*, game::FrameMoverAuto*>> redirects;
};

Views CollectViews(const LintScene& sc) {
    Views out;
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (!game::IsViewManager(o)) return;
            for (auto& g : o.children())
                for (auto& v : g->children()) {
                    out.byName.emplace(v->name(), v.get());
                    for (auto& child : v->children())
                        if (auto* a = child->GetComponent<game::FrameMoverAuto>())
                            out.redirects.emplace(v->name(), std::make_pair(child.get(), a));
                }
        });
    return out;
}

// A redirect that leads back to itself shows an empty screen each time it opens, and at every
// start when it is the stored view; one whose choices may all fail opens nothing then, and the
// game falls back to the start view.
void CheckRedirects(const LintScene& sc, const Views& views, LintReport& report) {
    for (auto& [name, at] : views.redirects) {
        auto [object, mover] = at;
        if (mover->frames.empty()) {
            report.Problem(sc, *object, "the redirect of view \"" + name + "\" has no frames");
            continue;
        }
        const auto& last = mover->frames.back();
        if (!last.requirement.empty())
            report.Problem(sc, *object,
                           "the redirect of view \"" + name +
                               "\" has no last choice without a requirement: when none holds, it "
                               "opens nothing (and, stored, the game starts at N instead)");
        for (size_t i = 0; i < mover->frames.size(); ++i)
            if (!mover->frames[i].frame.get())
                report.Problem(sc, *object,
                               "the redirect of view \"" + name + "\": frames/" +
                                   std::to_string(i) + " names no view");
        // Every chain of redirects from here must end at a view that is not one.
        std::vector<std::string> trail{name};
        std::set<std::string> onTrail{name};
        // Older clang cannot capture a structured binding in a lambda.
        const std::string& start = name;
        std::function<bool(const std::string&)> loops = [&](const std::string& v) {
            auto it = views.redirects.find(v);
            if (it == views.redirects.end()) return false;
            for (auto& f : it->second.second->frames) {
                eng::GameObject* next = f.frame.get();
                if (!next) continue;
                if (next->name() == start) {
                    trail.push_back(start);
                    return true;
                }
                if (!onTrail.insert(next->name()).second) continue;
                trail.push_back(next->name());
                if (loops(next->name())) return true;
                trail.pop_back();
            }
            return false;
        };
        if (loops(name)) {
            std::string path;
            for (auto& v : trail)
                path += (path.empty() ? "" : " -> ") + v;
            report.Problem(
                sc, *object,
                trail.size() == 2
                    ? "the redirect of view \"" + name + "\" leads to itself"
                    : "the redirect of view \"" + name + "\" leads round in a cycle: " + path);
        }
    }
}

void CheckReach(const LintScene& sc, const Views& views, LintReport& report) {
    if (views.byName.empty()) return;
    const ViewReach reach = ReachViews(sc, BuildViewGraph(sc));
    for (auto& [view, what] : reach.problems) {
        auto it = views.byName.find(view);
        if (it != views.byName.end())
            report.Problem(sc, *it->second, "view \"" + view + "\" " + what);
        else
            report.Problem(sc.name, "view \"" + view + "\" " + what);
    }
}

void CheckPictures(const LintScene& sc, eng::GameObject& o, std::set<std::string>& checked,
                   LintReport& report) {
    auto check = [&](const std::string& name) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".svg") != 0) return;
        if (!checked.insert(name).second) return;
        std::string text, error;
        if (!eng::ReadContentFile(sc.contentDir, name, eng::FileCaps::kPicture, text, error))
            return;  // a missing file is reported with the other assets
        if (std::string dropped = eng::SvgNotDrawnText(text); !dropped.empty())
            report.Problem(sc, o, "picture " + name + ": " + dropped);
    };
    if (auto* sr = o.GetComponent<eng::SpriteRenderer>()) check(sr->sprite);
    if (auto* im = o.GetComponent<eng::Image>()) check(im->sprite);
    for (auto* dial : o.GetComponents<game::PictureDial>())
        for (auto& sprite : dial->sprites)
            check(sprite);
    for (auto* looks : o.GetComponents<game::ButtonSprites>())
        for (auto& sprite : looks->sprites)
            check(sprite);
}

const bool registered = RegisterLintCheck([](const LintScene& sc, LintReport& report) {
    std::set<std::string> pictures;
    for (auto* root : sc.roots)
        Walk(*root, [&](eng::GameObject& o) {
            CheckKeys(sc, o, report);
            CheckMessages(sc, o, report);
            CheckPictures(sc, o, pictures, report);
        });
    const Views views = CollectViews(sc);
    CheckRedirects(sc, views, report);
    CheckReach(sc, views, report);
});

}  // namespace

}  // namespace app
