/*
 * Turns a JSON scene file into a tree of game objects in a world. The text is read under a size
 * cap and parsed under a nesting cap, template references are expanded into plain object specs,
 * and SceneBuilder makes objects and components from those. References between objects are
 * collected during the build and resolved in a second pass, once their targets exist. The new
 * roots join the world's list only after that, so a SceneError raised on the way leaves the list
 * as it was.
 */
#include <sstream>

#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

// Counts templates included from within templates: depths 0 to 15 expand and depth 16 raises an
// error, which is what ends a template that includes itself.
constexpr int kMaxTemplateDepth = 16;
// Deeper than any hand-written file needs; the cap keeps every walk of the tree off the end
// of the stack.
constexpr int kMaxNesting = 128;
// Counts objects after expansion, where templates join several files into one tree that the cap on
// a single file's nesting cannot bound. Roots are level 0, so level 64 still passes.
constexpr int kMaxObjectDepth = 64;

// Where a byte of the text lies, as people count: "line L, column C".
std::string Place(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the first bracket that opens a level deeper than the cap.
size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    // Brackets inside strings do not nest, and the character after a backslash is skipped so that
    // an escaped quote does not end the string.
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // The 129th bracket open at once is the one reported.
            if (++depth > kMaxNesting) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return text.size();
}

// The library's document builder, stopping at the cap on nesting and keeping where the first
// error lies instead of throwing from inside the parser.
class CappedDom : public nlohmann::detail::json_sax_dom_parser<Json> {
  public:
    // The false turns off the library's own throwing, so errors are recorded in parse_error and
    // raised by ParseContentJson with the file's name.
    explicit CappedDom(Json& doc) : json_sax_dom_parser(doc, false) {}
    // Deeper comes first, so a level past the cap is never built; returning false tells the parser
    // to stop.
    bool start_object(std::size_t n) { return Deeper() && json_sax_dom_parser::start_object(n); }
    bool end_object() {
        --depth_;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && json_sax_dom_parser::start_array(n); }
    bool end_array() {
        --depth_;
        return json_sax_dom_parser::end_array();
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        // Only the first error is kept. A syntax error reported at position 5 gives offset 4; the
        // number 1e999 reported at position 9 gives 9 - 5 = 4, its first character.
        if (!failed_) {
            failed_ = true;
            // A syntax error lies at the last character read; a number out of range is the
            // whole token, placed where it starts.
            if (e.id >= 100 && e.id < 200)
                offset_ = position > 0 ? position - 1 : 0;
            else
                offset_ = position > token.size() ? position - token.size() : 0;
            // The library's text starts with its own tag and, for syntax errors, a place
            // counted differently: the message after them is what a reader needs.
            std::string what = e.what();
            if (size_t tag = what.find("] "); tag != std::string::npos) what.erase(0, tag + 2);
            if (what.rfind("parse error", 0) == 0)
                if (size_t colon = what.find(": "); colon != std::string::npos)
                    what.erase(0, colon + 2);
            message_ = what;
        }
        return false;
    }
    bool failed() const { return failed_; }
    bool tooDeep() const { return tooDeep_; }
    size_t offset() const { return offset_; }
    const std::string& message() const { return message_; }

  private:
    bool Deeper() {
        // Levels up to the cap pass. Past it no parse_error call follows, so offset_ and message_
        // stay unset and the caller must ask tooDeep() first.
        if (++depth_ <= kMaxNesting) return true;
        tooDeep_ = failed_ = true;
        return false;
    }
    int depth_ = 0;
    bool failed_ = false, tooDeep_ = false;
    size_t offset_ = 0;
    std::string message_;
};

}  // namespace

Json ParseContentJson(const std::string& text, const std::string& shownAs) {
    Json doc;
    CappedDom dom(doc);
    // The last argument asks for strict parsing: anything but white space after the document is an
    // error.
    bool ok = Json::sax_parse(text, &dom, Json::input_format_t::json, true);
    // Tested before the general failure because this case has no recorded offset; a second scan of
    // the text finds the place.
    if (dom.tooDeep())
        throw SceneError(shownAs + ": not valid JSON at " + Place(text, TooDeepAt(text)) +
                         ": lists and objects nest deeper than " + std::to_string(kMaxNesting) +
                         " levels");
    if (!ok || dom.failed()) {
        throw SceneError(shownAs + ": not valid JSON at " + Place(text, dom.offset()) + ": " +
                         (dom.message().empty() ? std::string("a syntax error") : dom.message()));
    }
    return doc;
}

Json ReadContentJson(const std::filesystem::path& file, const std::string& shownAs,
                     size_t maxBytes) {
    std::string text, error;
    // A failed read becomes a SceneError too, so callers have one kind of error to handle for
    // reading and parsing.
    if (!ReadFileCapped(file, maxBytes, text, error)) throw SceneError(shownAs + ": " + error);
    return ParseContentJson(text, shownAs);
}

namespace {

// What one load may expand: templates are read once each, and the text they add (each
// inclusion, each substituted value) counts against the cap of a scene file, so a small file
// that includes templates many times over cannot grow without bound.
struct Expansion {
    // Held by reference, so the directory path must outlive the expansion.
    const std::filesystem::path& contentDir;
    // By file name: the parsed template and the length of its text, which is charged again at each
    // inclusion.
    std::map<std::string, std::pair<Json, size_t>> templates;
    size_t added = 0;

    void Charge(size_t bytes, const std::string& where) {
        added += bytes;
        // Counts only what templates and parameters add; the scene's own text was already held to
        // the same cap when it was read.
        if (added > FileCaps::kScene)
            throw SceneError(where + ": the scene with its templates expanded is larger than " +
                             std::to_string(FileCaps::kScene >> 20) + " MiB");
    }
    // The returned reference points into the map and stays valid as other templates are added. The
    // caller copies it before changing anything, so later inclusions start from the unmodified
    // template. The name is joined to the content folder here, so it must have passed
    // ContentNameProblem first.
    const Json& Template(const std::string& name, size_t& bytes) {
        auto it = templates.find(name);
        if (it == templates.end()) {
            std::string text, error;
            if (!ReadFileCapped(contentDir / name, FileCaps::kScene, text, error))
                throw SceneError(name + ": " + error);
            it = templates.emplace(name, std::make_pair(ParseContentJson(text, name), text.size()))
                     .first;
        }
        bytes = it->second.second;
        return it->second.first;
    }
};

// Each substituted value counts against the load's cap as it is put in.
void Substitute(Json& j, const Json& params, Expansion& ex, const std::string& where) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // A string that is nothing but "$name" takes the parameter's value with its JSON type:
        // "$n" with n = 3 becomes the number 3, not the text "3". With no such parameter the text
        // stays as written.
        if (s.size() > 1 && s[0] == '$' && s[1] != '{' && params.contains(s.substr(1))) {
            const Json& v = params[s.substr(1)];
            ex.Charge(v.is_string() ? v.get_ref<const std::string&>().size() : v.dump().size(),
                      where);
            j = v;
            return;
        }
        size_t at = 0;
        bool changed = false;
        // Inside longer text the value is pasted in as text: in "a${n}b" with n = 42, at is 1 and
        // end is 4, four characters are replaced, and the search goes on from 3 in "a42b".
        while ((at = s.find("${", at)) != std::string::npos) {
            size_t end = s.find('}', at);
            if (end == std::string::npos) break;
            std::string key = s.substr(at + 2, end - at - 2);
            if (!params.contains(key)) {
                // An unknown name stays in the text, and the search moves on past it.
                at = end;
                continue;
            }
            const Json& v = params[key];
            std::string text = v.is_string() ? v.get<std::string>() : v.dump();
            ex.Charge(text.size(), where);
            s.replace(at, end - at + 1, text);
            // Skipping the inserted text keeps a value that itself contains "${" from being
            // expanded again, which could otherwise go on without end.
            at += text.size();
            changed = true;
        }
        if (changed) j = s;
    } else if (j.is_array() || j.is_object()) {
        // Visits list elements and the values of an object; keys are not substituted.
        for (auto& e : j)
            Substitute(e, params, ex, where);
    }
}

Json* FindChildSpec(Json& spec, const std::string& path) {
    // Follows child names downwards and takes the first match at each step. An empty path or "."
    // gives the spec itself, while ".." has no special meaning here and is looked up as a name.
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
    // Components merge by type, children are appended, and any other key replaces the target's
    // value whole. Nothing can be taken out of a template this way.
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
                // Only the first component of the type is patched, and fields the patch does not
                // name survive: x = 1, y = 2 patched with y = 3 ends as x = 1, y = 3. A type the
                // target lacks is added as a new component.
                for (auto& c : comps)
                    if (c.is_object() && c.value("type", "") == pc["type"]) {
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
            // Appended after the template's children even when names match, so to change an
            // existing child an instance uses "patch" instead.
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
static void ExpandTemplates(Json& obj, Expansion& ex, const std::string& where, int depth,
                            int level) {
    if (!obj.is_object()) throw SceneError(where + ": expected an object, found " + JsonKind(obj));
    if (level > kMaxObjectDepth)
        throw SceneError(where + ": objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                         " levels");
    if (obj.contains("template")) {
        // depth counts template inclusions and level counts object nesting; plain children raise
        // only the level.
        if (depth >= kMaxTemplateDepth)
            throw SceneError(where + ": templates nest too deep (a template includes itself?)");
        if (!obj["template"].is_string())
            throw SceneError(where + "/template: expected a file name");
        std::string tname = obj["template"].get<std::string>();
        // Checked before the name is used to open a file.
        if (std::string problem = ContentNameProblem(tname); !problem.empty())
            throw SceneError(where + "/template: " + problem);
        Json base;
        try {
            size_t bytes = 0;
            base = ex.Template(tname, bytes);
            ex.Charge(bytes, where);
        } catch (const SceneError& e) {
            // Puts the place of the inclusion in front of the message, so an error deep in nested
            // templates shows the whole chain of files that led to it.
            throw SceneError(where + "/template: " + e.what());
        }
        Json params = obj.value("params", Json::object());
        if (!params.is_object()) throw SceneError(where + "/params: expected an object");
        // Done before the template's own templates are expanded, so the "params" it hands to an
        // inner template can be built from the values it received.
        Substitute(base, params, ex, where);
        try {
            // The level is passed on unchanged because the template's object takes the place of
            // this one rather than sitting below it.
            ExpandTemplates(base, ex, tname + ": ", depth + 1, level);
        } catch (const SceneError& e) {
            throw SceneError(where + "/template: " + e.what());
        }
        Json patch = obj.value("patch", Json::object());
        Json own = obj;
        // These three keys are used up here; left in, Build would reject them as unknown object
        // keys.
        own.erase("template");
        own.erase("params");
        own.erase("patch");
        MergeObject(base, own, where);
        if (!patch.is_object()) throw SceneError(where + "/patch: expected an object");
        // Each key is a path of child names such as "arm/hand". The template's children are
        // already expanded at this point, so a patch can also reach objects that came from inner
        // templates.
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
    // The list now mixes the template's expanded children with those the instance or a patch
    // added, and the added ones may still refer to templates. Walking the expanded ones again
    // finds nothing to replace but does check their level.
    if (obj.contains("children")) {
        if (!obj["children"].is_array()) throw SceneError(where + "/children: expected a list");
        for (size_t i = 0; i < obj["children"].size(); ++i)
            ExpandTemplates(obj["children"][i], ex, where + "/children/" + std::to_string(i), depth,
                            level + 1);
    }
}

// Makes objects and components from expanded specs. ctx.location is set before each read so that a
// failure names the exact spot, and references wait in ctx until the whole file is built. Code
// after a ctx.Fail call relies on it not returning.
struct SceneBuilder {
    World& world;
    LoadContext ctx;
    // Shares ownership of the objects for as long as the builder exists.
    std::vector<std::shared_ptr<GameObject>> made;

    void ReadVec(const Json& spec, const char* key, Vec3& out, const std::string& where) {
        // A missing key keeps the default, which for scale is 1 on each axis.
        if (!spec.contains(key)) return;
        ctx.location = where + "/" + key;
        ReadField(out, spec[key], ctx);
    }

    std::shared_ptr<GameObject> Build(const Json& spec, GameObject* parent,
                                      const std::string& where) {
        ctx.location = where;
        if (!spec.is_object()) ctx.Fail("expected an object, found " + JsonKind(spec));
        // Unknown keys are errors, so a misspelt key is reported instead of being silently
        // ignored; "comment" is accepted and has no effect.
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
        // A plain back pointer: ownership runs downwards through children_, or through the
        // caller's list for a root.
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
            // No check for a list is needed, since ExpandTemplates has already made it for this
            // object.
            const Json& ch = spec["children"];
            for (size_t i = 0; i < ch.size(); ++i)
                obj->children_.push_back(
                    Build(ch[i], obj.get(), where + "/children/" + std::to_string(i)));
        }
        return obj;
    }

    void BuildComponent(GameObject& obj, const Json& spec, const std::string& where) {
        ctx.location = where;
        // Tells field readers which object and component they are working for; this is set again
        // for each component.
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
        // Sets the component up directly instead of through AddComponent, so no hook runs while
        // fields are half read and references unresolved. Awake comes later, with activation.
        std::shared_ptr<Component> c = info->make();
        c->owner_ = &obj;
        c->type_ = info;
        obj.components_.push_back(c);
        for (auto it = spec.begin(); it != spec.end(); ++it) {
            if (it.key() == "type" || it.key() == "comment") continue;
            ctx.location = where + "/" + it.key();
            // Part of every component's base class rather than a field looked up in the type, so
            // it is handled before the lookup.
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
    // Messages show a short name such as "scenes/room.json" rather than the full path.
    if (file.parent_path().filename() == "scenes") shown = "scenes/" + shown;
    SceneBuilder b{*this, {}, {}};
    b.ctx.file = shown;
    b.ctx.onReference = referenceObserver;
    std::vector<std::shared_ptr<GameObject>> newRoots;
    try {
        Json doc = ReadContentJson(file, shown, FileCaps::kScene);
        Json* list = &doc;
        std::string base;
        // Both a bare list and an object with an "objects" list are accepted; base keeps reported
        // places true to the file, for example "/objects/2" or "/2".
        if (doc.is_object() && doc.contains("objects")) {
            list = &doc["objects"];
            base = "/objects";
        }
        if (!list->is_array())
            throw SceneError(shown + ": expected a list of objects under \"objects\"");
        // One expansion serves the whole file, so its roots share the template cache and the size
        // cap.
        Expansion ex{services_.contentDir, {}, 0};
        for (size_t i = 0; i < list->size(); ++i)
            ExpandTemplates((*list)[i], ex, shown + ": " + base + "/" + std::to_string(i), 0, 0);
        // The specs hold their own copies by now, so the parsed templates can be freed before
        // objects are built.
        ex.templates.clear();

        for (size_t i = 0; i < list->size(); ++i)
            newRoots.push_back(b.Build((*list)[i], nullptr, base + "/" + std::to_string(i)));
    } catch (const Json::exception& e) {
        // The loader checks each value before it reads it; this is the net under those checks.
        std::string what = e.what();
        if (size_t tag = what.find("] "); tag != std::string::npos) what.erase(0, tag + 2);
        throw SceneError(shown + ": " + (b.ctx.location.empty() ? "" : b.ctx.location + ": ") +
                         what);
    }

    // Second pass: references, now that every object exists. A scene's absolute paths name
    // its own objects, then the objects that survive loads: the outgoing scene is as good as
    // gone and never answers for a path the new one lacks.
    for (auto& d : b.ctx.deferred()) {
        GameObject* target = nullptr;
        if (!d.path.empty() && d.path[0] == '/') {
            std::string_view p(d.path);
            p.remove_prefix(1);
            size_t slash = p.find('/');
            std::string_view rootName = p.substr(0, slash);
            // For "/room/door/handle" the root name is "room" and the rest "door/handle". If
            // several roots share the name, the search goes on until one of them has the rest of
            // the path.
            for (auto& r : newRoots)
                if (r->name() == rootName) {
                    target = slash == std::string_view::npos ? r.get()
                                                             : r->FindPath(p.substr(slash + 1));
                    if (target) break;
                }
            // Objects added to a running world may refer to anything already in it.
            if (!target && !asScene) target = FindPath(d.path);
            for (auto& r : roots_) {
                if (target || !asScene) break;
                if (r->destroyed_ || !r->attached_ || !r->survives_ || r->name() != rootName)
                    continue;
                target =
                    slash == std::string_view::npos ? r.get() : r->FindPath(p.substr(slash + 1));
            }
        } else if (d.from) {
            // A relative path starts at the object that holds the reference, so ".." leads to its
            // parent.
            target = d.from->FindPath(d.path);
        }
        if (!target)
            throw SceneError(shown + ": " + d.location + ": no object at \"" + d.path + "\"");
        d.assign(target);
        if (referenceObserver) referenceObserver({d.from, d.location, d.condition, target});
    }

    std::vector<GameObject*> out;
    for (auto& r : newRoots) {
        // Roots of a scene stay unattached, which makes their whole trees count as inactive, so no
        // hooks run for them here.
        r->attached_ = !asScene;
        roots_.push_back(r);
        out.push_back(r.get());
    }
    // Activation waits until all the new roots are listed, so that a hook can already find the
    // other objects from the same file.
    if (!asScene) {
        for (GameObject* r : out)
            if (r->activeSelf_) ActivateTree(*r);
    }
    MarkDirty();
    return out;
}

}  // namespace eng
