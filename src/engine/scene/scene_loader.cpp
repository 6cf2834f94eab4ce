#include <fstream>
#include <sstream>

#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

constexpr int kMaxTemplateDepth = 16;

Json ReadJsonFile(const std::filesystem::path& file, const std::string& shownAs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(shownAs + ": cannot open the file");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        throw SceneError(shownAs + ": not valid JSON: " + e.what());
    }
}

void Substitute(Json& j, const Json& params) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() > 1 && s[0] == '$' && s[1] != '{' && params.contains(s.substr(1))) {
            j = params[s.substr(1)];
            return;
        }
        size_t at = 0;
        bool changed = false;
        while ((at = s.find("${", at)) != std::string::npos) {
            size_t end = s.find('}', at);
            if (end == std::string::npos) break;
            std::string key = s.substr(at + 2, end - at - 2);
            if (!params.contains(key)) {
                at = end;
                continue;
            }
            const Json& v = params[key];
            std::string text = v.is_string() ? v.get<std::string>() : v.dump();
            s.replace(at, end - at + 1, text);
            at += text.size();
            changed = true;
        }
        if (changed) j = s;
    } else if (j.is_array() || j.is_object()) {
        for (auto& e : j)
            Substitute(e, params);
    }
}

Json* FindChildSpec(Json& spec, const std::string& path) {
    Json* cur = &spec;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (!cur->contains("children") || !(*cur)["children"].is_array()) return nullptr;
        Json* next = nullptr;
        for (auto& ch : (*cur)["children"])
            if (ch.is_object() && ch.value("name", "") == part) {
                next = &ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

void MergeObject(Json& target, const Json& patch, const std::string& where) {
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        const std::string& key = it.key();
        if (key == "components") {
            if (!it->is_array()) throw SceneError(where + ": \"components\" must be a list");
            Json& comps = target["components"];
            if (!comps.is_array()) comps = Json::array();
            for (auto& pc : *it) {
                if (!pc.is_object() || !pc.contains("type"))
                    throw SceneError(where + ": a patched component needs a \"type\"");
                bool merged = false;
                for (auto& c : comps)
                    if (c.value("type", "") == pc["type"]) {
                        for (auto f = pc.begin(); f != pc.end(); ++f)
                            c[f.key()] = f.value();
                        merged = true;
                        break;
                    }
                if (!merged) comps.push_back(pc);
            }
        } else if (key == "children") {
            if (!it->is_array()) throw SceneError(where + ": \"children\" must be a list");
            Json& ch = target["children"];
            if (!ch.is_array()) ch = Json::array();
            for (auto& c : *it)
                ch.push_back(c);
        } else {
            target[key] = it.value();
        }
    }
}

}  // namespace

// Expands template references in place: the template's object, with "$param" values
// substituted, then the instance's own keys on top and its "patch" applied to children.
static void ExpandTemplates(Json& obj, const std::filesystem::path& contentDir,
                            const std::string& where, int depth) {
    if (!obj.is_object()) throw SceneError(where + ": expected an object, found " + JsonKind(obj));
    if (obj.contains("template")) {
        if (depth >= kMaxTemplateDepth)
            throw SceneError(where + ": templates nest too deep (a template includes itself?)");
        if (!obj["template"].is_string())
            throw SceneError(where + "/template: expected a file name");
        std::string tname = obj["template"].get<std::string>();
        if (tname.find("..") != std::string::npos || (!tname.empty() && tname[0] == '/'))
            throw SceneError(where + "/template: a template is named inside the content folder");
        Json base;
        try {
            base = ReadJsonFile(contentDir / tname, tname);
        } catch (const SceneError& e) {
            throw SceneError(where + "/template: " + e.what());
        }
        Json params = obj.value("params", Json::object());
        if (!params.is_object()) throw SceneError(where + "/params: expected an object");
        Substitute(base, params);
        try {
            ExpandTemplates(base, contentDir, tname + ": ", depth + 1);
        } catch (const SceneError& e) {
            throw SceneError(where + "/template: " + e.what());
        }
        Json patch = obj.value("patch", Json::object());
        Json own = obj;
        own.erase("template");
        own.erase("params");
        own.erase("patch");
        MergeObject(base, own, where);
        if (!patch.is_object()) throw SceneError(where + "/patch: expected an object");
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            Json* target = FindChildSpec(base, it.key());
            if (!target)
                throw SceneError(where + "/patch/" + it.key() + ": the template " + tname +
                                 " has no such child");
            if (!it->is_object())
                throw SceneError(where + "/patch/" + it.key() + ": expected an object");
            MergeObject(*target, *it, where + "/patch/" + it.key());
        }
        obj = std::move(base);
    }
    if (obj.contains("children")) {
        if (!obj["children"].is_array()) throw SceneError(where + "/children: expected a list");
        for (size_t i = 0; i < obj["children"].size(); ++i)
            ExpandTemplates(obj["children"][i], contentDir,
                            where + "/children/" + std::to_string(i), depth);
    }
}

struct SceneBuilder {
    World& world;
    LoadContext ctx;
    std::vector<std::shared_ptr<GameObject>> made;

    void ReadVec(const Json& spec, const char* key, Vec3& out, const std::string& where) {
        if (!spec.contains(key)) return;
        ctx.location = where + "/" + key;
        ReadField(out, spec[key], ctx);
    }

    std::shared_ptr<GameObject> Build(const Json& spec, GameObject* parent,
                                      const std::string& where) {
        ctx.location = where;
        if (!spec.is_object()) ctx.Fail("expected an object, found " + JsonKind(spec));
        for (auto it = spec.begin(); it != spec.end(); ++it) {
            static const char* known[] = {"name",  "active",     "position", "rotation",
                                          "scale", "components", "children", "comment"};
            if (std::find_if(std::begin(known), std::end(known),
                             [&](const char* k) { return it.key() == k; }) == std::end(known)) {
                ctx.location = where + "/" + it.key();
                ctx.Fail("unknown object key \"" + it.key() + "\"");
            }
        }
        if (!spec.contains("name") || !spec["name"].is_string() ||
            spec["name"].get<std::string>().empty()) {
            ctx.location = where + "/name";
            ctx.Fail("every object needs a non-empty \"name\"");
        }
        auto obj = std::make_shared<GameObject>(world, spec["name"].get<std::string>());
        obj->parent_ = parent;
        made.push_back(obj);
        if (spec.contains("active")) {
            ctx.location = where + "/active";
            ReadField(obj->activeSelf_, spec["active"], ctx);
        }
        ReadVec(spec, "position", obj->transform.localPosition, where);
        ReadVec(spec, "rotation", obj->transform.localEulerAngles, where);
        ReadVec(spec, "scale", obj->transform.localScale, where);
        if (spec.contains("components")) {
            const Json& comps = spec["components"];
            if (!comps.is_array()) {
                ctx.location = where + "/components";
                ctx.Fail("expected a list");
            }
            for (size_t i = 0; i < comps.size(); ++i)
                BuildComponent(*obj, comps[i], where + "/components/" + std::to_string(i));
        }
        if (spec.contains("children")) {
            const Json& ch = spec["children"];
            for (size_t i = 0; i < ch.size(); ++i)
                obj->children_.push_back(
                    Build(ch[i], obj.get(), where + "/children/" + std::to_string(i)));
        }
        return obj;
    }

    void BuildComponent(GameObject& obj, const Json& spec, const std::string& where) {
        ctx.location = where;
        ctx.object = &obj;
        ctx.component = &spec;
        ctx.componentLocation = where;
        if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string())
            ctx.Fail("a component needs a \"type\"");
        std::string type = spec["type"].get<std::string>();
        const TypeInfo* info = Registry::Get().Find(type);
        if (!info) {
            ctx.location = where + "/type";
            ctx.Fail("unknown component type \"" + type + "\"");
        }
        std::shared_ptr<Component> c = info->make();
        c->owner_ = &obj;
        c->type_ = info;
        obj.components_.push_back(c);
        for (auto it = spec.begin(); it != spec.end(); ++it) {
            if (it.key() == "type" || it.key() == "comment") continue;
            ctx.location = where + "/" + it.key();
            if (it.key() == "enabled") {
                ReadField(c->enabled_, it.value(), ctx);
                continue;
            }
            const FieldInfo* f = info->FindField(it.key());
            if (!f) ctx.Fail(type + " has no field \"" + it.key() + "\"");
            f->set(*c, it.value(), ctx);
        }
    }
};

std::vector<GameObject*> World::Instantiate(const std::filesystem::path& file, bool asScene) {
    std::string shown = file.filename().string();
    if (file.parent_path().filename() == "scenes") shown = "scenes/" + shown;
    Json doc = ReadJsonFile(file, shown);
    Json* list = &doc;
    std::string base;
    if (doc.is_object() && doc.contains("objects")) {
        list = &doc["objects"];
        base = "/objects";
    }
    if (!list->is_array())
        throw SceneError(shown + ": expected a list of objects under \"objects\"");
    for (size_t i = 0; i < list->size(); ++i)
        ExpandTemplates((*list)[i], services_.contentDir,
                        shown + ": " + base + "/" + std::to_string(i), 0);

    SceneBuilder b{*this, {}, {}};
    b.ctx.file = shown;
    b.ctx.onReference = referenceObserver;
    std::vector<std::shared_ptr<GameObject>> newRoots;
    for (size_t i = 0; i < list->size(); ++i)
        newRoots.push_back(b.Build((*list)[i], nullptr, base + "/" + std::to_string(i)));

    // Second pass: references, now that every object exists.
    for (auto& d : b.ctx.deferred()) {
        GameObject* target = nullptr;
        if (!d.path.empty() && d.path[0] == '/') {
            std::string_view p(d.path);
            p.remove_prefix(1);
            size_t slash = p.find('/');
            std::string_view rootName = p.substr(0, slash);
            for (auto& r : newRoots)
                if (r->name() == rootName) {
                    target = slash == std::string_view::npos ? r.get()
                                                             : r->FindPath(p.substr(slash + 1));
                    if (target) break;
                }
            if (!target) target = FindPath(d.path);
        } else if (d.from) {
            target = d.from->FindPath(d.path);
        }
        if (!target)
            throw SceneError(shown + ": " + d.location + ": no object at \"" + d.path + "\"");
        d.assign(target);
        if (referenceObserver) referenceObserver({d.from, d.location, d.condition, target});
    }

    std::vector<GameObject*> out;
    for (auto& r : newRoots) {
        r->attached_ = !asScene;
        roots_.push_back(r);
        out.push_back(r.get());
    }
    if (!asScene) {
        for (GameObject* r : out)
            if (r->activeSelf_) ActivateTree(*r);
    }
    MarkDirty();
    return out;
}

}  // namespace eng
