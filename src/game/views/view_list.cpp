/*
 * Finds the game's views, opens a chosen set of them and suggests names close to a mistyped one.
 * Views sit two levels below an object with a FrameManager: its children are groups, and their
 * children are the views. ShowViews and CloseViewNames both build on AllViews.
 */
#include "game/views/view_list.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "game/views/frame_manager.h"

namespace game {

bool IsViewManager(const eng::GameObject& o) {
    return o.GetComponent<FrameManager>() != nullptr;
}

std::vector<eng::GameObject*> ActiveViews(const eng::World& world) {
    std::vector<eng::GameObject*> out;
    world.ForEachActive([&](eng::GameObject& o) {
        if (!IsViewManager(o)) return;
        for (auto& group : o.children())
            if (group->activeInHierarchy())
                for (auto& v : group->children())
                    if (v->activeSelf()) out.push_back(v.get());
    });
    return out;
}

// Includes closed views and groups, but only under managers that are active themselves.
std::vector<eng::GameObject*> AllViews(const eng::World& world) {
    std::vector<eng::GameObject*> out;
    world.ForEachActive([&](eng::GameObject& o) {
        if (!IsViewManager(o)) return;
        for (auto& group : o.children())
            for (auto& v : group->children())
                out.push_back(v.get());
    });
    return out;
}

std::vector<std::string> ShowViews(const eng::World& world, const std::vector<std::string>& names) {
    std::vector<eng::GameObject*> all = AllViews(world), open;
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        auto it = std::find_if(all.begin(), all.end(),
                               [&](eng::GameObject* v) { return v->name() == name; });
        if (it == all.end())
            missing.push_back(name);
        else
            open.push_back(*it);
    }
    // Nothing is changed until every name is found, so a failed call leaves the views as they
    // were. With an empty list, all open views are closed.
    if (!missing.empty()) return missing;
    std::vector<eng::ObjRef> refs(open.begin(), open.end());
    for (eng::GameObject* v : all)
        if (std::find(open.begin(), open.end(), v) == open.end() && v->activeSelf())
            v->SetActive(false);
    // A view's own opening may move on (a redirect), so each is taken as it stands then.
    for (auto& ref : refs)
        if (eng::GameObject* v = ref.get()) {
            // The group has to be active too, or its view would stay hidden.
            if (v->parent() && !v->parent()->activeSelf()) v->parent()->SetActive(true);
            v->SetActive(true);
        }
    return {};
}

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Counts the single-letter insertions, deletions and replacements between two words, keeping one
// row of the table; `diagonal` saves the value the row has just overwritten. "wall" to "walk"
// gives 1.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> CloseViewNames(const eng::World& world, const std::string& name,
                                        size_t count) {
    const std::string want = Lower(name);
    // Longer names tolerate more slips: 12 letters allow 4, and short ones still allow 2.
    const size_t reach = std::max<size_t>(2, want.size() / 3);
    std::vector<std::tuple<size_t, std::string>> close;
    for (eng::GameObject* v : AllViews(world)) {
        std::string have = Lower(v->name());
        size_t d = EditDistance(want, have);
        bool begins = !want.empty() && have.rfind(want, 0) == 0;
        // A name that begins with the wanted text is kept however long it is, its distance capped
        // at `reach`: "kit" against "kitchen" counts as 2, not 4.
        if (d <= reach || begins) close.emplace_back(begins ? std::min(d, reach) : d, v->name());
    }
    // Sorts by distance, then by name, so equal names end up in order of closeness before
    // duplicates are dropped.
    std::stable_sort(close.begin(), close.end());
    std::vector<std::string> out;
    for (auto& [d, n] : close)
        if (out.size() < count && std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
    return out;
}

}  // namespace game
