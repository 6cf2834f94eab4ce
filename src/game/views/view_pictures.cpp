/*
 * Finds both pictures and links between views by reading the text fields of components. A first
 * pass starts from the shown views and adds the ones their texts lead to; the views left over form
 * the far set. A second walk over the whole scene skips the far subtrees and keeps the texts that
 * are wanted picture names. Neither walk asks whether an object is active, so hidden parts count
 * too.
 */
#include "game/views/view_pictures.h"

#include <functional>
#include <typeindex>
#include <unordered_map>

#include "engine/reflect/registry.h"
#include "game/views/frame_manager.h"
#include "game/views/view_list.h"

namespace game {

namespace {

// Every text in a component's fields, as the scene format writes them (a reference is the
// path of the object it points at).
void ForEachText(const eng::Component& c, const std::function<void(const std::string&)>& fn) {
    // The lookup goes by the object's real class, not by Component; a class with no registry entry
    // yields no texts.
    const eng::TypeInfo* type = eng::Registry::Get().Find(std::type_index(typeid(c)));
    if (!type) return;
    std::function<void(const eng::Json&)> walk = [&](const eng::Json& j) {
        if (j.is_string()) {
            fn(j.get_ref<const std::string&>());
        } else if (j.is_array() || j.is_object()) {
            for (const eng::Json& item : j)
                walk(item);
        }
    };
    for (const eng::FieldInfo& f : type->fields)
        if (f.get) walk(f.get(c));
}

// Parent before children; a false from `enter` leaves out the object and its whole subtree.
void ForEachTextUnder(const eng::GameObject& o,
                      const std::function<bool(const eng::GameObject&)>& enter,
                      const std::function<void(const std::string&)>& fn) {
    if (!enter(o)) return;
    for (const auto& c : o.components())
        if (c) ForEachText(*c, fn);
    for (const auto& child : o.children())
        ForEachTextUnder(*child, enter, fn);
}

// Looks at the view and its direct children; a mover placed deeper does not count.
bool IsRedirect(const eng::GameObject& view) {
    if (view.GetComponent<FrameMoverAuto>()) return true;
    for (const auto& child : view.children())
        if (child->GetComponent<FrameMoverAuto>()) return true;
    return false;
}

}  // namespace

std::vector<std::string> PicturesToHaveReady(const eng::World& world,
                                             const std::set<std::string>& pictures) {
    std::unordered_map<std::string, const eng::GameObject*> views;
    for (eng::GameObject* v : AllViews(world))
        views[v->Path()] = v;
    std::set<const eng::GameObject*> near;
    for (eng::GameObject* v : ActiveViews(world))
        near.insert(v);
    // The views a shown view's components refer to (its moves, redirects and doors); a
    // redirect among them passes straight on, so the views it names are one move away too.
    std::vector<const eng::GameObject*> from(near.begin(), near.end());
    // If shown A names redirect B, B names plain C and C names D, then B and C end up near and D
    // stays far. A view is queued only when it is new to `near`, so redirects that name each other
    // still let the loop end.
    while (!from.empty()) {
        const eng::GameObject* v = from.back();
        from.pop_back();
        ForEachTextUnder(
            *v, [](const eng::GameObject&) { return true; },
            [&](const std::string& text) {
                auto it = views.find(text);
                if (it == views.end() || !near.insert(it->second).second) return;
                if (IsRedirect(*it->second)) from.push_back(it->second);
            });
    }
    std::set<const eng::GameObject*> far;
    for (const auto& [path, v] : views)
        if (!near.count(v)) far.insert(v);
    std::set<std::string> out;
    for (const auto& root : world.roots())
        ForEachTextUnder(
            *root, [&](const eng::GameObject& o) { return !far.count(&o); },
            [&](const std::string& text) {
                if (pictures.count(text)) out.insert(text);
            });
    return {out.begin(), out.end()};
}

}  // namespace game
