/*
 * Finds views that cannot be reached from the start or cannot lead back to it, by searching the
 * move graph once along its edges and once against them.
 */
#include "app/view_graph.h"

#include <map>

#include "game/views/view_list.h"

namespace app {

ViewReach ReachViews(const LintScene& sc, const ViewGraph& g) {
    std::map<std::string, std::vector<std::string>> out, in;
    for (auto& e : g.edges) {
        out[e.from].push_back(e.to);
        in[e.to].push_back(e.from);
    }
    auto reach = [&](std::map<std::string, std::vector<std::string>>& adj) {
        std::set<std::string> seen{"N", kAnywhere};
        std::vector<std::string> todo{"N", kAnywhere};
        while (!todo.empty()) {
            std::string v = todo.back();
            todo.pop_back();
            // Only a first insert queues a view, so cycles in the graph still end the search.
            for (auto& n : adj[v])
                if (seen.insert(n).second) todo.push_back(n);
        }
        return seen;
    };
    ViewReach r;
    r.fromStart = reach(out);
    // With just the edges N to A and A to B, fromStart holds both A and B but toStart neither, so
    // both have no way back.
    r.toStart = reach(in);
    for (auto* root : sc.roots)
        Walk(*root, [&](eng::GameObject& o) {
            if (!game::IsViewManager(o)) return;
            if (auto* ed = o.FindChild("ed"))
                for (auto& v : ed->children())
                    r.ending.insert(v->name());
        });
    for (auto& v : g.views) {
        if (r.ending.count(v)) continue;
        if (!r.fromStart.count(v)) r.problems.emplace_back(v, "cannot be reached from N");
        if (!r.toStart.count(v)) r.problems.emplace_back(v, "has no way back to N");
    }
    return r;
}

}  // namespace app
