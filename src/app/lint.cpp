#include "app/lint.h"

#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/backend/headless/headless.h"
#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/platform/output_file.h"
#include "engine/reflect/registry.h"
#include "engine/render/sprite.h"
#include "game/core/settings.h"
#include "game/views/view_list.h"

namespace app {

namespace {

std::vector<LintCheck>& Checks() {
    static std::vector<LintCheck> checks;
    return checks;
}

const char* kCodeSounds[] = {"Button", "Get",   "ItemSelect", "Arrow",  "KeyOpen",
                             "Fall",   "Slash", "Screw",      "Switch", "Weeen",
                             "Zenmai", "Pi",    "Bomb_Long"};

bool HasComponent(const eng::GameObject& o, const std::string& type) {
    for (auto& c : o.components())
        if (c->Type().name == type) return true;
    return false;
}

bool IsAssetPath(const std::string& s) {
    for (const char* ext : {".svg", ".png", ".jpg", ".wav", ".ogg", ".ttf"})
        if (s.size() > 4 &&
            s.compare(s.size() - std::string(ext).size(), std::string::npos, ext) == 0)
            return true;
    return false;
}

// Scene JSON with templates expanded, read back by the world's own loader into a scratch world.
struct Built {
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::World> world;
    LintScene scene;
    eng::Json json;
};

std::unique_ptr<Built> Build(const std::filesystem::path& contentDir, const std::string& name) {
    auto b = std::make_unique<Built>();
    eng::Services s;
    s.platform = &b->platform;
    s.contentDir = contentDir;
    b->world = std::make_unique<eng::World>(s);
    b->scene.name = name;
    b->scene.contentDir = contentDir;
    b->world->referenceObserver = [sc = &b->scene](const eng::LoadContext::Reference& r) {
        sc->references.push_back(r);
    };
    b->scene.roots = b->world->Instantiate(contentDir / "scenes" / (name + ".json"), true);
    b->json = eng::ReadContentJson(contentDir / "scenes" / (name + ".json"),
                                   "scenes/" + name + ".json", eng::FileCaps::kScene);
    return b;
}

void CollectStrings(const eng::Json& j, std::vector<std::string>& out) {
    if (j.is_string())
        out.push_back(j.get<std::string>());
    else if (j.is_array() || j.is_object())
        for (auto& e : j)
            CollectStrings(e, out);
}

void CollectTemplates(const std::filesystem::path& contentDir, const eng::Json& j,
                      std::set<std::string>& seen, std::vector<std::string>& strings) {
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
        std::string t = j["template"].get<std::string>();
        if (seen.insert(t).second && eng::ContentNameProblem(t).empty()) {
            auto tj = eng::ReadContentJson(contentDir / t, t, eng::FileCaps::kScene);
            CollectStrings(tj, strings);
            CollectTemplates(contentDir, tj, seen, strings);
        }
    }
    if (j.is_array() || j.is_object())
        for (auto& e : j)
            CollectTemplates(contentDir, e, seen, strings);
}

void CollectRequirementKeys(const eng::Json& j, std::vector<std::string>& keys) {
    if (j.is_object()) {
        if (j.size() == 2 && j.contains("key") && j.contains("v") && j["key"].is_string())
            keys.push_back(j["key"].get<std::string>());
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "variable" && it->is_string() && !it->get<std::string>().empty())
                keys.push_back(it->get<std::string>());
            CollectRequirementKeys(*it, keys);
        }
    } else if (j.is_array()) {
        for (auto& e : j)
            CollectRequirementKeys(e, keys);
    }
}

void CoreChecks(const Built& b, const game::ProgressMap& catalogue, LintReport& report) {
    const LintScene& sc = b.scene;
    // View names are the identity of views: unique across every group.
    std::map<std::string, int> views;
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (!game::IsViewManager(o)) return;
            for (auto& g : o.children())
                for (auto& v : g->children())
                    ++views[v->name()];
        });
    for (auto& [v, n] : views)
        if (n > 1)
            report.Problem(sc.name,
                           "view name \"" + v + "\" is used " + std::to_string(n) + " times");
    if (!views.empty() && !views.count("N"))
        report.Problem(sc.name, "the room has no view \"N\" for a new game");
    // Entering the room activates every view active in the file before the view manager
    // closes them: their panels would start (the bomb's countdown) and save on closing.
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (!game::IsViewManager(o)) return;
            for (auto& g : o.children())
                for (auto& v : g->children())
                    if (v->activeSelf() && v->name() != "N")
                        report.Problem(sc.name, "view \"" + v->name() +
                                                    "\" is active in the file: only the start "
                                                    "view \"N\" may be; entering the room "
                                                    "would activate it");
        });

    // Sound names the code plays must exist under the sound object.
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (!HasComponent(o, "SoundManager")) return;
            std::vector<std::string> need = {"Button"};
            if (sc.name == "main") need.assign(std::begin(kCodeSounds), std::end(kCodeSounds));
            for (auto& n : need) {
                auto* child = o.FindChild(n);
                if (!child || !child->GetComponent<eng::AudioSource>())
                    report.Problem(sc.name, "the sound object has no sound \"" + n + "\"");
            }
        });

    // Every asset file named anywhere exists.
    std::vector<std::string> strings, files;
    CollectStrings(b.json, strings);
    std::set<std::string> seenTemplates;
    CollectTemplates(sc.contentDir, b.json, seenTemplates, strings);
    // The files that pictures, sounds and clips name, whatever their names look like.
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (auto* sr = o.GetComponent<eng::SpriteRenderer>()) files.push_back(sr->sprite);
            if (auto* im = o.GetComponent<eng::Image>()) files.push_back(im->sprite);
            if (auto* au = o.GetComponent<eng::AudioSource>()) files.push_back(au->clip);
            if (auto* an = o.GetComponent<eng::Animator>())
                for (auto& st : an->states)
                    files.push_back(st.clip);
        });
    std::set<std::string> missing, outside;
    auto check = [&](const std::string& s) {
        if (std::string problem = eng::ContentNameProblem(s); !problem.empty())
            outside.insert(problem);
        else if (!std::filesystem::is_regular_file(sc.contentDir / s))
            missing.insert(s);
    };
    for (auto& f : files)
        if (!f.empty()) check(f);
    for (auto& s : strings) {
        // A template's "$param" and "${param}" values are checked where they are filled in.
        if (!IsAssetPath(s) || s.find('$') != std::string::npos) continue;
        check(s);
    }
    for (auto& o : outside)
        report.Problem(sc.name, "asset file: " + o);
    for (auto& m : missing)
        report.Problem(sc.name, "missing asset file " + m);

    // Progress keys named by requirement lists and movers exist in the catalogue, or are the
    // one the game keeps in memory only.
    std::vector<std::string> keys;
    CollectRequirementKeys(b.json, keys);
    std::set<std::string> bad;
    for (auto& k : keys)
        if (!catalogue.count(k) && k != game::Settings::kMemoryOnlyKey) bad.insert(k);
    for (auto& k : bad)
        report.Problem(sc.name, "progress key \"" + k + "\" is not in the catalogue");
}

}  // namespace

void Walk(eng::GameObject& o, const std::function<void(eng::GameObject&)>& fn) {
    fn(o);
    for (auto& c : o.children())
        Walk(*c, fn);
}

bool RegisterLintCheck(LintCheck check) {
    Checks().push_back(std::move(check));
    return true;
}

int RunLint(const std::filesystem::path& contentDir, std::vector<std::string> scenes) {
    if (scenes.empty()) scenes = {"title", "main", "ed"};
    LintReport report;
    int code = 0;
    std::vector<std::unique_ptr<Built>> built;
    for (auto& name : scenes) {
        try {
            built.push_back(Build(contentDir, name));
        } catch (const eng::SceneError& e) {
            std::cerr << "lint: " << e.what() << "\n";
            code = 2;
        }
    }
    // The room's catalogue extension lives on the Settings object of the title scene, which
    // the other scenes run after; every scene's keys are checked against the whole catalogue.
    std::vector<game::clsRequirement> extension;
    auto collect = [&](const LintScene& sc) {
        for (auto* r : sc.roots)
            Walk(*r, [&](eng::GameObject& o) {
                if (auto* st = o.GetComponent<game::Settings>())
                    extension.insert(extension.end(), st->catalogueExtension.begin(),
                                     st->catalogueExtension.end());
            });
    };
    for (auto& b : built)
        collect(b->scene);
    if (std::find(scenes.begin(), scenes.end(), "title") == scenes.end()) {
        try {
            auto title = Build(contentDir, "title");
            collect(title->scene);
        } catch (const eng::SceneError& e) {
            // Without it the keys of the room's extension would all read as unknown.
            std::cerr << "lint: the title scene, which holds the room's catalogue extension, "
                         "does not load: "
                      << e.what() << "\n";
            code = 2;
        }
    }
    const game::ProgressMap catalogue = game::Settings::Catalogue(extension);
    for (auto& b : built) {
        CoreChecks(*b, catalogue, report);
        for (auto& c : Checks())
            c(b->scene, report);
    }
    for (auto& p : report.problems)
        std::cout << p << "\n";
    if (code == 0 && !report.problems.empty()) code = 1;
    if (code == 0) std::cout << "lint: " << scenes.size() << " scenes, no problems\n";
    return code;
}

ViewGraph BuildViewGraph(const LintScene& sc) {
    ViewGraph g;
    std::map<const eng::GameObject*, std::string> viewOf;
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (!game::IsViewManager(o)) return;
            for (auto& grp : o.children())
                for (auto& v : grp->children()) {
                    g.views.push_back(v->name());
                    Walk(*v, [&](eng::GameObject& inner) { viewOf[&inner] = v->name(); });
                }
        });
    std::set<std::string> isView(g.views.begin(), g.views.end());
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (auto& r : sc.references) {
        if (!isView.count(r.target->name())) continue;
        auto from = viewOf.find(r.from);
        // Objects outside every view (a timer, the common controls) can open a view from anywhere.
        std::string origin = from == viewOf.end() ? std::string(kAnywhere) : from->second;
        if (r.target->name() == origin) continue;  // a view closing itself
        auto key = std::make_tuple(origin, r.target->name(), r.condition);
        if (!seen.insert(key).second) continue;
        g.edges.push_back({origin, r.target->name(), r.condition});
    }
    return g;
}

LintSceneBuild BuildLintScene(const std::filesystem::path& contentDir, const std::string& name) {
    std::shared_ptr<Built> b = Build(contentDir, name);
    return {b->scene, b};
}

}  // namespace app
