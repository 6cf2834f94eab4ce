/*
 * Checks scenes without playing them: each is loaded by the world's own loader into a scratch
 * world, and its objects, its JSON text and the references seen during loading are examined.
 * RunLint builds the scenes, merges the catalogue extensions they hold, then runs the core checks
 * and the registered ones, which add to one report. Every Built must stay alive while its scene is
 * used, because the scene holds plain pointers into that world. BuildViewGraph works on the same
 * loaded data to tell which view opens which.
 */
#include "app/lint.h"

#include "app/view_graph.h"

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
#include "game/core/game_file.h"
#include "game/core/settings.h"
#include "game/views/view_list.h"

namespace app {

namespace {

// A function-local static is created on first use, so a check can be registered from a static
// initialiser in another source file, whatever order those run in.
std::vector<LintCheck>& Checks() {
    static std::vector<LintCheck> checks;
    return checks;
}

// Required in full only in the "main" scene. A sound the code newly plays by name has to be added
// here, or its absence goes unnoticed.
const char* kCodeSounds[] = {"Button", "Get",   "ItemSelect", "Arrow",  "KeyOpen",
                             "Fall",   "Slash", "Screw",      "Switch", "Weeen",
                             "Zenmai", "Pi",    "Bomb_Long"};

// Compares the exact type name, so a component is found only under its own name.
bool HasComponent(const eng::GameObject& o, const std::string& type) {
    for (auto& c : o.components())
        if (c->Type().name == type) return true;
    return false;
}

// The length test keeps the subtraction from wrapping round and refuses a bare ".png", while
// "a.png" passes. The comparison is case-sensitive.
bool IsAssetPath(const std::string& s) {
    for (const char* ext : {".svg", ".png", ".jpg", ".wav", ".ogg", ".ttf"})
        if (s.size() > 4 &&
            s.compare(s.size() - std::string(ext).size(), std::string::npos, ext) == 0)
            return true;
    return false;
}

// Scene JSON with templates expanded, read back by the world's own loader into a scratch world.
struct Built {
    // Declared before the world, which points to it: members are destroyed in reverse order, so
    // the world goes first.
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::World> world;
    LintScene scene;
    eng::Json json;
};

// Returned by pointer because the observers hold the address of `scene` and the world that of
// `platform`; a Built must never be moved or copied. Throws SceneError when the scene cannot be
// loaded or read.
std::unique_ptr<Built> Build(const std::filesystem::path& contentDir, const std::string& name) {
    auto b = std::make_unique<Built>();
    eng::Services s;
    s.platform = &b->platform;
    s.contentDir = contentDir;
    b->world = std::make_unique<eng::World>(s);
    b->scene.name = name;
    b->scene.contentDir = contentDir;
    b->scene.file = "scenes/" + name + ".json";
    // Both observers have to be in place before Instantiate, as they are told of references and
    // objects only while it loads.
    b->world->referenceObserver = [sc = &b->scene](const eng::LoadContext::Reference& r) {
        sc->references.push_back(r);
    };
    b->world->objectObserver = [sc = &b->scene](eng::GameObject& o, const std::string& at) {
        sc->pointers[&o] = at;
    };
    const std::filesystem::path file = contentDir / "scenes" / (name + ".json");
    b->scene.roots = b->world->Instantiate(file, true);
    // The text is read again in its raw form because line numbers are found in it from JSON
    // pointers. A failed read is thrown as a SceneError, so callers handle it like a failed load.
    std::string error;
    if (!eng::ReadFileCapped(file, eng::FileCaps::kScene, b->scene.text, error))
        throw eng::SceneError(b->scene.file + ": " + error);
    b->json = eng::ParseContentJson(b->scene.text, b->scene.file);
    return b;
}

// Takes the values at every depth; the field names of objects are not collected.
void CollectStrings(const eng::Json& j, std::vector<std::string>& out) {
    if (j.is_string())
        out.push_back(j.get<std::string>());
    else if (j.is_array() || j.is_object())
        for (auto& e : j)
            CollectStrings(e, out);
}

// Follows templates named inside templates. `seen` is shared by the whole recursion, so a template
// used twice is read once and one that names itself does not loop. The strings of `j` itself are
// left to the caller; only those of the template files are added.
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

// Each key with the JSON pointer of the list or field that names it.
void CollectRequirementKeys(const eng::Json& j, const std::string& at,
                            std::vector<std::pair<std::string, std::string>>& keys) {
    if (j.is_object()) {
        // Exactly these two fields make a requirement, so an object with "key", "v" and a third
        // field is not taken as one. For the second entry of a list "need" in the first object,
        // the pointer is "/objects/0/need/1".
        if (j.size() == 2 && j.contains("key") && j.contains("v") && j["key"].is_string())
            keys.emplace_back(j["key"].get<std::string>(), at);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "variable" && it->is_string() && !it->get<std::string>().empty())
                keys.emplace_back(it->get<std::string>(), at + "/" + it.key());
            CollectRequirementKeys(*it, at + "/" + it.key(), keys);
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            CollectRequirementKeys(j[i], at + "/" + std::to_string(i), keys);
    }
}

// The object a pointer of the scene's own text lies in, by the names of the entries on the way.
std::string EntryPath(const eng::Json& doc, const std::string& pointer) {
    // For "/objects/2/children/0/need/1" the parts are read in pairs: objects 2 and children 0 add
    // a name each, then "need" is no object list and the walk stops. The result is "/Room/Door" if
    // those entries have these names; an entry without one shows its index, as in "/Room/[0]".
    std::vector<std::string> parts;
    for (size_t at = 1; at <= pointer.size();) {
        size_t end = pointer.find('/', at);
        if (end == std::string::npos) end = pointer.size();
        parts.push_back(pointer.substr(at, end - at));
        at = end + 1;
    }
    const eng::Json* cur = &doc;
    std::string path;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& list = parts[i];
        if ((list != "objects" && list != "children") || !cur->is_object() ||
            !cur->contains(list) || !(*cur)[list].is_array())
            break;
        const eng::Json& items = (*cur)[list];
        size_t index = std::strtoul(parts[i + 1].c_str(), nullptr, 10);
        if (index >= items.size()) break;
        cur = &items[index];
        path += "/" + (cur->is_object() && cur->contains("name") && (*cur)["name"].is_string()
                           ? (*cur)["name"].get<std::string>()
                           : "[" + parts[i + 1] + "]");
    }
    // A pointer that enters no object list belongs to the scene as a whole.
    return path.empty() ? "/" : path;
}

void CoreChecks(const Built& b, const game::ProgressMap& catalogue, LintReport& report) {
    const LintScene& sc = b.scene;
    // View names are the identity of views: unique across every group.
    std::map<std::string, std::vector<eng::GameObject*>> views;
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (!game::IsViewManager(o)) return;
            // Views sit two levels below the view manager: its children are groups, and theirs are
            // the views.
            for (auto& g : o.children())
                for (auto& v : g->children())
                    views[v->name()].push_back(v.get());
        });
    for (auto& [v, objects] : views)
        for (size_t i = 1; i < objects.size(); ++i)
            report.Problem(
                sc, *objects[i],
                "view name \"" + v + "\" is used " + std::to_string(objects.size()) + " times");
    // A scene with no views at all, as opposed to one lacking this view, is not a problem.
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
                        report.Problem(sc, *v,
                                       "view \"" + v->name() +
                                           "\" is active in the file: only the start "
                                           "view \"N\" may be; entering the room "
                                           "would activate it");
        });

    // Sound names the code plays must exist under the sound object.
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (!HasComponent(o, "SoundManager")) return;
            // Every sound object needs "Button"; the assignment below replaces this list with the
            // full one, which includes it.
            std::vector<std::string> need = {"Button"};
            if (sc.name == "main") need.assign(std::begin(kCodeSounds), std::end(kCodeSounds));
            for (auto& n : need) {
                auto* child = o.FindChild(n);
                if (!child || !child->GetComponent<eng::AudioSource>())
                    report.Problem(sc, o, "the sound object has no sound \"" + n + "\"");
            }
        });

    // Every asset file named anywhere exists.
    std::vector<std::string> strings;
    // Each file is paired with the object that names it, so a problem can point to a place; the
    // bare strings have no object and are reported on the scene.
    std::vector<std::pair<std::string, eng::GameObject*>> files;
    CollectStrings(b.json, strings);
    std::set<std::string> seenTemplates;
    CollectTemplates(sc.contentDir, b.json, seenTemplates, strings);
    // The files that pictures, sounds and clips name, whatever their names look like.
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (auto* sr = o.GetComponent<eng::SpriteRenderer>())
                files.emplace_back(sr->sprite, &o);
            if (auto* im = o.GetComponent<eng::Image>()) files.emplace_back(im->sprite, &o);
            if (auto* au = o.GetComponent<eng::AudioSource>()) files.emplace_back(au->clip, &o);
            if (auto* an = o.GetComponent<eng::Animator>())
                for (auto& st : an->states)
                    files.emplace_back(st.clip, &o);
        });
    // Sets, so a file named in many places is reported once. `outside` holds the finished messages
    // and `missing` the file names.
    std::set<std::string> missing, outside;
    auto check = [&](const std::string& s) {
        if (std::string problem = eng::ContentNameProblem(s); !problem.empty())
            outside.insert(problem);
        else if (!std::filesystem::is_regular_file(sc.contentDir / s))
            missing.insert(s);
    };
    // A file a component names is reported on its object, once.
    std::set<std::string> named;
    for (auto& [f, o] : files) {
        // The insert comes last so that an empty name is never recorded. It also marks the file as
        // dealt with, which keeps the loop over strings from reporting it a second time.
        if (f.empty() || !named.insert(f).second) continue;
        if (std::string problem = eng::ContentNameProblem(f); !problem.empty())
            report.Problem(sc, *o, "asset file: " + problem);
        else if (!std::filesystem::is_regular_file(sc.contentDir / f))
            report.Problem(sc, *o, "missing asset file " + f);
    }
    for (auto& s : strings) {
        // A template's "$param" and "${param}" values are checked where they are filled in.
        if (!IsAssetPath(s) || s.find('$') != std::string::npos || named.count(s)) continue;
        check(s);
    }
    for (auto& o : outside)
        report.Problem(sc.name, "asset file: " + o);
    for (auto& m : missing)
        report.Problem(sc.name, "missing asset file " + m);

    // Progress keys named by requirement lists and movers exist in the catalogue, or are the
    // one the game keeps in memory only.
    std::vector<std::pair<std::string, std::string>> keys;
    CollectRequirementKeys(b.json, "", keys);
    std::set<std::string> bad;
    // The insert is reached only for a key that is unknown, and succeeds only the first time, so
    // each unknown key is reported once, at the first place found.
    for (auto& [k, at] : keys)
        if (!catalogue.count(k) && k != game::Settings::kMemoryOnlyKey && bad.insert(k).second)
            report.problems.push_back(
                sc.file + ":" + std::to_string(eng::LineOfPointer(sc.text, at)) + ": " +
                EntryPath(b.json, at) + ": progress key \"" + k + "\" is not in the catalogue");
}

}  // namespace

// An object the loader gave no pointer for is still reported, with the file but no line number.
std::string LintScene::Where(const eng::GameObject& o) const {
    auto it = pointers.find(&o);
    std::string line = it == pointers.end()
                           ? std::string()
                           : ":" + std::to_string(eng::LineOfPointer(text, it->second));
    return file + line + ": " + o.Path();
}

// Visits a parent before its children. The live child list is being iterated, so `fn` must not add
// or remove siblings of the object it is given.
void Walk(eng::GameObject& o, const std::function<void(eng::GameObject&)>& fn) {
    fn(o);
    for (auto& c : o.children())
        Walk(*c, fn);
}

// The constant result lets a registration be written as the initialiser of a variable. Checks run
// in the order they were registered.
bool RegisterLintCheck(LintCheck check) {
    Checks().push_back(std::move(check));
    return true;
}

// Gives 0 when nothing was found, 1 when there are problems, and 2 when the game file or a scene
// does not load. A 2 is never lowered to 1, though the problems of the scenes that did load are
// still printed.
int RunLint(const std::filesystem::path& contentDir, std::vector<std::string> scenes) {
    if (scenes.empty()) scenes = {"title", "main", "ed"};
    LintReport report;
    int code = 0;
    std::shared_ptr<const game::GameFile> gameFile;
    // Drops any copy held for this folder, so the file is checked as it is on disk now.
    game::ForgetGameFile(contentDir);
    try {
        gameFile = game::GameFileFor(contentDir);
    } catch (const eng::SceneError& e) {
        std::cerr << "lint: " << e.what() << "\n";
        // No return yet: the scenes are still built, so their load errors are shown in the same
        // run.
        code = 2;
    }
    std::vector<std::unique_ptr<Built>> built;
    for (auto& name : scenes) {
        try {
            built.push_back(Build(contentDir, name));
        } catch (const eng::SceneError& e) {
            std::cerr << "lint: " << e.what() << "\n";
            code = 2;
        }
    }
    // Without the game file every key would read as unknown.
    if (!gameFile) return code;
    // The room's catalogue extension lives on the Settings object of the title scene, which
    // the other scenes run after; every scene's keys are checked against the whole catalogue.
    std::vector<game::clsRequirement> extension;
    // Copies the entries, so they outlast the scene they came from; the title scene built below is
    // gone before they are used.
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
    // When the caller did not ask for the title scene it is loaded just for its extension. It is
    // not added to `built`, so its own problems are not reported.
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
    const game::ProgressMap catalogue = game::Settings::Catalogue(*gameFile, extension);
    for (auto& b : built) {
        // Set before the registered checks run, so that they can consult it. It points to a local
        // of this function and is good only until the function returns.
        b->scene.catalogue = &catalogue;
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

// Edges come from the references recorded at load. A button inside view A that refers to view B
// gives an edge from A to B; a second one with the same condition adds nothing, while one with a
// different condition gives another edge.
ViewGraph BuildViewGraph(const LintScene& sc) {
    ViewGraph g;
    std::map<const eng::GameObject*, std::string> viewOf;
    for (auto* r : sc.roots)
        Walk(*r, [&](eng::GameObject& o) {
            if (!game::IsViewManager(o)) return;
            for (auto& grp : o.children())
                for (auto& v : grp->children()) {
                    g.views.push_back(v->name());
                    // Walk starts with the view itself, so a reference held by the view object
                    // counts as coming from that view too.
                    Walk(*v, [&](eng::GameObject& inner) { viewOf[&inner] = v->name(); });
                }
        });
    std::set<std::string> isView(g.views.begin(), g.views.end());
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (auto& r : sc.references) {
        // References to anything not named like a view, such as a picture inside one, are no moves
        // between views.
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

// The second member shares ownership of the scratch world. The caller must keep it as long as the
// scene is used, since the scene's roots and references point into that world.
LintSceneBuild BuildLintScene(const std::filesystem::path& contentDir, const std::string& name) {
    std::shared_ptr<Built> b = Build(contentDir, name);
    return {b->scene, b};
}

}  // namespace app
