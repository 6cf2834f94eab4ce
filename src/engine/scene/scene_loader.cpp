/*
 * Turns the text of a scene file into live objects of a world. The text is read up to a size cap
 * and parsed with a cap on nesting, its templates are expanded in place, and objects with their
 * components are built from the result. References between objects wait for a second pass, and
 * only after it do the new roots join the world, so a load that fails earlier leaves the world's
 * list of roots as it was. The expanding and building steps report a fault by JSON pointer, which
 * Instantiate turns into a line and an object path by scanning the file's text again.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "engine/platform/content_file.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace eng {

namespace {

// Counts templates included from within templates: a scene's own inclusion is at depth 0, so a
// chain of 16 passes and the 17th is refused. This is what ends a template that includes itself.
constexpr int kMaxTemplateDepth = 16;
// Deeper than any hand-written file needs; the cap keeps every walk of the tree off the end
// of the stack.
constexpr int kMaxNesting = 128;
// Levels of "children" below a root, after expansion. In a plain list an object at level n sits
// inside 2n + 2 brackets, so kMaxNesting stops a single text at level 63; only templates placed
// inside one another can reach this cap.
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
    // The parser's callbacks for an opening bracket are not told its position, so the place is
    // found by counting brackets again, with the same cap as CappedDom. Brackets inside strings do
    // not count. Text that never goes too deep gives its own length.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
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
    // The false turns off exceptions in the base class, so errors arrive through parse_error and a
    // false return.
    explicit CappedDom(Json& doc) : json_sax_dom_parser(doc, false) {}
    // The depth is tested before the base class adds the object; returning false makes the parser
    // stop there, so the document never grows past the cap.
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
        // Only the first error is kept, since its place and message are what the author is shown.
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
        if (++depth_ <= kMaxNesting) return true;
        // failed_ is set as well, so that failed() covers both ways of stopping.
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
    // The last argument makes the parser strict: anything but white space after the document is an
    // error.
    bool ok = Json::sax_parse(text, &dom, Json::input_format_t::json, true);
    // Depth is asked about first because that stop goes through Deeper, which records neither
    // offset nor message; the general report below would point to the start of the text.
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
    if (!ReadFileCapped(file, maxBytes, text, error)) throw SceneError(shownAs + ": " + error);
    return ParseContentJson(text, shownAs);
}

namespace {

// What one load may expand: templates are read once each, and the text they add (each
// inclusion, each substituted value) counts against the cap of a scene file, so a small file
// that includes templates many times over cannot grow without bound.
struct Expansion {
    const std::filesystem::path& contentDir;
    // Each template's parsed document with the size of its text in bytes, so that a later use can
    // be charged without reading the file again.
    std::map<std::string, std::pair<Json, size_t>> templates;
    size_t added = 0;

    // The sum runs over the whole load: a template of 1 MiB included ten times is read once but
    // charged as 10 MiB. The shift by 20 turns the cap from bytes into MiB for the message.
    void Charge(size_t bytes, const std::string& where) {
        added += bytes;
        if (added > FileCaps::kScene)
            throw LoadFault("", where,
                            "the scene with its templates expanded is larger than " +
                                std::to_string(FileCaps::kScene >> 20) + " MiB");
    }
    // The reference leads into the cache, so callers must copy the document before they change it,
    // as ExpandTemplates does; otherwise one instance's values would show up in the next. A file
    // that fails to read or parse is not cached.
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

// Letters, digits and '_', not starting with a digit. Substitute uses this to tell a forgotten
// parameter from ordinary text: "$5" without a matching parameter stays as it is and is not
// reported.
bool IsParamName(std::string_view n) {
    if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Each substituted value counts against the load's cap as it is put in. A "$name" or
// "${name}" the params do not give is kept in `missing`.
void Substitute(Json& j, const Json& params, Expansion& ex, const std::string& where,
                std::set<std::string>& missing) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // A string that is nothing but "$name" is replaced by the value with its JSON type, while
        // "${name}" inside a string is pasted in as text. With "n" given as 3, "$n" becomes the
        // number 3 and "door${n}" becomes "door3".
        if (s.size() > 1 && s[0] == '$' && s[1] != '{') {
            std::string key = s.substr(1);
            if (params.contains(key)) {
                const Json& v = params[key];
                ex.Charge(v.is_string() ? v.get_ref<const std::string&>().size() : v.dump().size(),
                          where);
                j = v;
            } else if (IsParamName(key)) {
                missing.insert(key);
            }
            return;
        }
        size_t at = 0;
        bool changed = false;
        while ((at = s.find("${", at)) != std::string::npos) {
            size_t end = s.find('}', at);
            if (end == std::string::npos) break;
            std::string key = s.substr(at + 2, end - at - 2);
            if (!params.contains(key)) {
                if (IsParamName(key)) missing.insert(key);
                // The unknown reference stays in the string, and the search goes on from its
                // closing brace so that the same one is not found again.
                at = end;
                continue;
            }
            const Json& v = params[key];
            std::string text = v.is_string() ? v.get<std::string>() : v.dump();
            ex.Charge(text.size(), where);
            s.replace(at, end - at + 1, text);
            // The search resumes behind the inserted text, so a value that itself contains "${" is
            // not expanded again and the loop is sure to end.
            at += text.size();
            changed = true;
        }
        if (changed) j = s;
    } else if (j.is_array() || j.is_object()) {
        // Only values are visited; the keys of an object are never substituted.
        for (auto& e : j)
            Substitute(e, params, ex, where, missing);
    }
}

// Walks down by child names: "Arm/Hand" is the child Hand of the child Arm. Where names repeat,
// the first match is taken, and an empty path or "." gives the object itself. The result points
// into `spec`, so it holds only until the lists on the way are changed.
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

// Lays `patch` over `target` by three rules: components are matched by type and merged field by
// field, children are added after the existing ones, and any other key replaces the old value
// whole. A patched "position" therefore replaces the entire position, not single coordinates.
void MergeObject(Json& target, const Json& patch, const std::string& where) {
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        const std::string& key = it.key();
        if (key == "components") {
            if (!it->is_array()) throw LoadFault("", where + "/components", "expected a list");
            Json& comps = target["components"];
            // Indexing with a missing key creates a null, which becomes an empty list here.
            if (!comps.is_array()) comps = Json::array();
            for (auto& pc : *it) {
                if (!pc.is_object() || !pc.contains("type"))
                    throw LoadFault("", where + "/components",
                                    "a patched component needs a \"type\"");
                bool merged = false;
                // The first component of the type takes the fields and keeps those the patch does
                // not name. The search also sees components this patch has just added, so two
                // entries of one type in a patch end up in one component.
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
            if (!it->is_array()) throw LoadFault("", where + "/children", "expected a list");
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
// `where` is the JSON pointer of the object; faults are LoadFaults at a pointer of the file.
static void ExpandTemplates(Json& obj, Expansion& ex, const std::string& where, int depth,
                            int level) {
    // Faults carry a pointer but no file name; the file is added where the fault is described. An
    // empty pointer, the root of a template, is shown as "/".
    auto fail = [&](const std::string& at, const std::string& what) {
        throw LoadFault("", at.empty() ? "/" : at, what);
    };
    if (!obj.is_object()) fail(where, "expected an object, found " + JsonKind(obj));
    if (level > kMaxObjectDepth)
        fail(where, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (obj.contains("template")) {
        const std::string at = where + "/template";
        if (depth >= kMaxTemplateDepth)
            fail(where, "templates nest too deep (a template includes itself?)");
        if (!obj["template"].is_string()) fail(at, "expected a file name");
        std::string tname = obj["template"].get<std::string>();
        // The name is checked before it is joined to the content directory and opened.
        if (std::string problem = ContentNameProblem(tname); !problem.empty()) fail(at, problem);
        Json base;
        // A LoadFault, such as the one from the size cap, already has its pointer and passes
        // unchanged. A SceneError from reading or parsing the template has none, so it is reported
        // at the instance's "template" key.
        try {
            size_t bytes = 0;
            base = ex.Template(tname, bytes);
            ex.Charge(bytes, where);
        } catch (const LoadFault&) {
            throw;
        } catch (const SceneError& e) {
            fail(at, e.what());
        }
        Json params = obj.value("params", Json::object());
        if (!params.is_object()) fail(where + "/params", "expected an object");
        std::set<std::string> missing;
        // Values go in before the template's own templates are expanded, so an outer parameter can
        // be handed on through the "params" of an inner instance, or even choose the inner
        // template's file name.
        Substitute(base, params, ex, where, missing);
        if (!missing.empty()) {
            std::string names;
            for (auto& m : missing)
                names += (names.empty() ? "\"$" : ", \"$") + m + "\"";
            fail(obj.contains("params") ? where + "/params" : where,
                 "no value for " + names + ", which the template " + tname + " uses");
        }
        try {
            // Pointers inside the template start afresh at "", since they count within that file;
            // a fault there is reported at the instance's "template" key with the template's name
            // and inner pointer in the message. The level is passed on unchanged because the
            // template's root takes the place of this object.
            ExpandTemplates(base, ex, "", depth + 1, level);
        } catch (const LoadFault& e) {
            fail(at, tname + ": " + e.pointer + ": " + e.message);
        }
        Json patch = obj.value("patch", Json::object());
        Json own = obj;
        own.erase("template");
        own.erase("params");
        own.erase("patch");
        // The instance's own keys go on before the patches, so a patch can also reach a child that
        // the instance itself added.
        MergeObject(base, own, where);
        if (!patch.is_object()) fail(where + "/patch", "expected an object");
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            const std::string patchAt = where + "/patch/" + it.key();
            // Looked up anew for each patch, since an earlier one may have added children and so
            // moved the elements of a list.
            Json* target = FindChildSpec(base, it.key());
            if (!target) fail(patchAt, "the template " + tname + " has no such child");
            if (!it->is_object()) fail(patchAt, "expected an object");
            MergeObject(*target, *it, patchAt);
        }
        obj = std::move(base);
    }
    // The nested call has already expanded the template's children, so for them this walk mainly
    // checks depth; children added by the instance are expanded here. Indexes count the merged
    // list: with three children from the template, the instance's first is number 3, an index its
    // text does not have. TextPlaces stops at the instance for this reason.
    if (obj.contains("children")) {
        if (!obj["children"].is_array()) fail(where + "/children", "expected a list");
        for (size_t i = 0; i < obj["children"].size(); ++i)
            ExpandTemplates(obj["children"][i], ex, where + "/children/" + std::to_string(i), depth,
                            level + 1);
    }
}

namespace {

// Splits "/objects/0/name" into "objects", "0" and "name", and undoes the pointer escapes: "a~1b"
// becomes "a/b". The index moves past each replaced character, so "~01" gives "~1" and is not
// decoded a second time.
std::vector<std::string> PointerParts(std::string_view pointer) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < pointer.size()) {
        if (pointer[at] == '/') ++at;
        size_t end = pointer.find('/', at);
        if (end == std::string_view::npos) end = pointer.size();
        std::string part(pointer.substr(at, end - at));
        for (size_t i = 0; (i = part.find('~', i)) != std::string::npos; ++i)
            if (i + 1 < part.size()) part.replace(i, 2, part[i + 1] == '1' ? "/" : "~");
        parts.push_back(std::move(part));
        at = end;
    }
    return parts;
}

bool ListIndex(const std::string& part, size_t& out) {
    // Nine digits at most keep the value below 1,000,000,000, which cannot overflow even a 32-bit
    // size_t. Signs, spaces and empty parts are refused.
    if (part.empty() || part.size() > 9) return false;
    out = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

// Finds, in the text of a file, where the value at a JSON pointer starts: the pointer's
// deepest part the text has. The text is scanned only when a load has failed, so loading
// pays nothing for it. An object made from a template stands for all that the template adds
// to it: past its own template, params and patch, the walk stops at the object.
class TextPlaces {
  public:
    explicit TextPlaces(const std::string& text) : t_(text) {}

    // Takes one step into the text for each part and, when a part cannot be followed, returns the
    // start of the last value it reached. A key that is missing is thus reported at the object
    // that lacks it.
    size_t Find(const std::vector<std::string>& parts) {
        size_t at = Skip(0);
        for (const std::string& part : parts) {
            if (at >= t_.size()) return at;
            if (t_[at] == '{') {
                std::map<std::string, size_t> members = Members(at);
                if (members.count("template") && part != "template" && part != "params" &&
                    part != "patch")
                    return at;
                auto it = members.find(part);
                if (it == members.end()) return at;
                at = it->second;
            } else if (t_[at] == '[') {
                size_t index = 0, found = 0;
                if (!ListIndex(part, index) || !Element(at, index, found)) return at;
                at = found;
            } else {
                return at;
            }
        }
        return at;
    }

  private:
    size_t Skip(size_t i) const {
        while (i < t_.size() && (t_[i] == ' ' || t_[i] == '\n' || t_[i] == '\r' || t_[i] == '\t'))
            ++i;
        return i;
    }
    // Expects i at the opening quote and returns the offset just behind the closing one, or the
    // end of the text if there is none.
    size_t EndOfString(size_t i) const {
        for (++i; i < t_.size(); ++i) {
            if (t_[i] == '\\')
                ++i;
            else if (t_[i] == '"')
                return i + 1;
        }
        return t_.size();
    }
    size_t EndOfValue(size_t i) const {
        if (i >= t_.size()) return i;
        if (t_[i] == '"') return EndOfString(i);
        if (t_[i] != '{' && t_[i] != '[') {
            // Numbers, true, false and null run up to the next comma or closing bracket; white
            // space before it is included, which does no harm to callers that skip on from there.
            while (i < t_.size() && t_[i] != ',' && t_[i] != '}' && t_[i] != ']')
                ++i;
            return i;
        }
        int depth = 0;
        for (; i < t_.size(); ++i) {
            char c = t_[i];
            if (c == '"') {
                // EndOfString answers one past the quote and the loop adds one itself, hence the
                // minus one. Strings are jumped over so that brackets inside them do not change
                // the depth.
                i = EndOfString(i) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
        }
        return i;
    }
    // The members of the object at i: each key with where its value starts.
    std::map<std::string, size_t> Members(size_t i) const {
        std::map<std::string, size_t> out;
        i = Skip(i + 1);
        while (i < t_.size() && t_[i] == '"') {
            size_t end = EndOfString(i);
            std::string key;
            try {
                key = Json::parse(t_.substr(i, end - i)).get<std::string>();
            } catch (const Json::exception&) {
                key = t_.substr(i + 1, end - i - 2);
            }
            i = Skip(end);
            if (i < t_.size() && t_[i] == ':') i = Skip(i + 1);
            out.emplace(key, i);
            i = Skip(EndOfValue(i));
            if (i < t_.size() && t_[i] == ',') i = Skip(i + 1);
        }
        return out;
    }
    // Steps over whole values until number `index`, counted from 0, and gives where it starts;
    // false when the list is shorter.
    bool Element(size_t i, size_t index, size_t& found) const {
        i = Skip(i + 1);
        for (size_t n = 0; i < t_.size() && t_[i] != ']'; ++n) {
            if (n == index) {
                found = i;
                return true;
            }
            i = Skip(EndOfValue(i));
            if (i < t_.size() && t_[i] == ',') i = Skip(i + 1);
        }
        return false;
    }
    const std::string& t_;
};

// An object without a usable name is shown by its index, as "[2]", so that a path can still be
// written for it.
std::string ObjectName(const Json& spec, size_t index) {
    if (spec.is_object()) {
        auto it = spec.find("name");
        if (it != spec.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            return it->get<std::string>();
    }
    return "[" + std::to_string(index) + "]";
}

// A load fault as an author reads it: the file and line, the object by its path (its
// ancestors' names), then the component type and field, or the object's own key.
std::string DescribeFault(const std::string& shown, const std::string& text, const Json& roots,
                          const std::string& base, const std::string& pointer,
                          const std::string& message) {
    // `text` is the file as written and gives the line; `roots` is the list as expanded so far and
    // gives the names. With roots at the top level, "/0/children/1/components/0/size" can read
    // "/Room/Lamp: Light.size: " and the message, after the file and line.
    std::vector<std::string> parts = PointerParts(pointer);
    std::string where = shown + ":" + std::to_string(LineOfPointer(text, pointer)) + ": ";
    // When the roots lie under "/objects", the first part of the pointer is that key and is
    // stepped over.
    size_t next = base.empty() ? 0 : 1;
    size_t index = 0;
    // A pointer that does not lead to a root object is shown as it is, since there is no object to
    // name.
    if (parts.size() <= next || !ListIndex(parts[next], index) || index >= roots.size())
        return where + (pointer.empty() ? "/" : pointer) + ": " + message;
    const Json* spec = &roots[index];
    std::string path = "/" + ObjectName(*spec, index);
    ++next;
    // Each round uses up two parts, "children" and an index, and stops at the first pair the
    // expanded list cannot follow; what is left is printed as a field or key.
    while (next + 1 < parts.size() && parts[next] == "children" && spec->is_object() &&
           spec->contains("children") && (*spec)["children"].is_array() &&
           ListIndex(parts[next + 1], index) && index < (*spec)["children"].size()) {
        spec = &(*spec)["children"][index];
        path += "/" + ObjectName(*spec, index);
        next += 2;
    }
    std::string rest;
    if (next + 1 < parts.size() && parts[next] == "components" && spec->is_object() &&
        spec->contains("components") && (*spec)["components"].is_array() &&
        ListIndex(parts[next + 1], index) && index < (*spec)["components"].size()) {
        const Json& c = (*spec)["components"][index];
        rest = c.is_object() && c.contains("type") && c["type"].is_string()
                   ? c["type"].get<std::string>()
                   : "component " + std::to_string(index);
        next += 2;
        if (next < parts.size()) rest += ".";
    }
    for (size_t i = next; i < parts.size(); ++i)
        rest += (i > next ? "/" : "") + parts[i];
    return where + path + ": " + (rest.empty() ? "" : rest + ": ") + message;
}

}  // namespace

size_t LineOfPointer(const std::string& text, std::string_view pointer) {
    // The line is one more than the number of line breaks before the value, so a value on the
    // first line gives 1.
    size_t offset = std::min(TextPlaces(text).Find(PointerParts(pointer)), text.size());
    return 1 + static_cast<size_t>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// Builds the objects of one file apart from the world's list of roots and runs no lifecycle hook;
// ctx.location is set before each read so that a fault names the right key. References to other
// objects collect in ctx until Instantiate resolves them.
struct SceneBuilder {
    World& world;
    LoadContext ctx;
    // Owns each object from the moment it is made, since a child joins its parent's list only
    // after its own Build has returned.
    std::vector<std::shared_ptr<GameObject>> made;

    void ReadVec(const Json& spec, const char* key, Vec3& out, const std::string& where) {
        // A missing key leaves the default in place, such as 1, 1, 1 for the scale.
        if (!spec.contains(key)) return;
        ctx.location = where + "/" + key;
        ReadField(out, spec[key], ctx);
    }

    std::shared_ptr<GameObject> Build(const Json& spec, GameObject* parent,
                                      const std::string& where) {
        ctx.location = where;
        if (!spec.is_object()) ctx.Fail("expected an object, found " + JsonKind(spec));
        // Unknown keys are refused, so a misspelt "postion" fails the load and is not silently
        // passed over. "template", "params" and "patch" are not in the list because
        // ExpandTemplates has used them up by now.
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
        if (world.objectObserver) world.objectObserver(*obj, where);
        if (spec.contains("active")) {
            ctx.location = where + "/active";
            // Written straight to the field: SetActive would ask the world to run activation work,
            // which must wait until the whole file is built.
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
            // No check for a list is needed here, because ExpandTemplates has refused any
            // "children" that is not one.
            for (size_t i = 0; i < ch.size(); ++i)
                obj->children_.push_back(
                    Build(ch[i], obj.get(), where + "/children/" + std::to_string(i)));
        }
        return obj;
    }

    // Makes the component through its registered type and fills its fields, but leaves it not
    // awoken; Awake comes with activation. The context names the object and the component's spec
    // for the field readers that follow.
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

// With `asScene` the new roots join the world detached, so their objects count as inactive and no
// activation runs here. Without it they are attached and activated before the call returns. The
// pointers returned do not own the objects; the world does.
std::vector<GameObject*> World::Instantiate(const std::filesystem::path& file, bool asScene) {
    std::string shown = file.filename().string();
    if (file.parent_path().filename() == "scenes") shown = "scenes/" + shown;
    SceneBuilder b{*this, {}, {}};
    b.ctx.file = shown;
    b.ctx.onReference = referenceObserver;
    std::vector<std::shared_ptr<GameObject>> newRoots;
    std::string text, error;
    if (!ReadFileCapped(file, FileCaps::kScene, text, error))
        throw SceneError(shown + ": " + error);
    Json doc = ParseContentJson(text, shown);
    Json* list = &doc;
    std::string base;
    // A file may be a bare list of objects or an object with the list under "objects"; `base`
    // keeps the pointers true to the text in both cases.
    if (doc.is_object() && doc.contains("objects")) {
        list = &doc["objects"];
        base = "/objects";
    }
    if (!list->is_array())
        throw SceneError(shown + ": expected a list of objects under \"objects\"");
    try {
        Expansion ex{services_.contentDir, {}, 0};
        for (size_t i = 0; i < list->size(); ++i)
            ExpandTemplates((*list)[i], ex, base + "/" + std::to_string(i), 0, 0);
        ex.templates.clear();

        for (size_t i = 0; i < list->size(); ++i)
            newRoots.push_back(b.Build((*list)[i], nullptr, base + "/" + std::to_string(i)));
    } catch (const LoadFault& f) {
        throw SceneError(DescribeFault(shown, text, *list, base, f.pointer, f.message));
    } catch (const Json::exception& e) {
        // The loader checks each value before it reads it; this is the net under those checks.
        std::string what = e.what();
        if (size_t tag = what.find("] "); tag != std::string::npos) what.erase(0, tag + 2);
        throw SceneError(DescribeFault(shown, text, *list, base, b.ctx.location, what));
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
            for (auto& r : newRoots)
                if (r->name() == rootName) {
                    target = slash == std::string_view::npos ? r.get()
                                                             : r->FindPath(p.substr(slash + 1));
                    // Several roots may share a name, so the search goes on to the next one when
                    // this root lacks the rest of the path. "/Room/Door" looks for Door below each
                    // root called Room.
                    if (target) break;
                }
            // Objects added to a running scene may refer to anything already in the world, but
            // those of the new file are tried first.
            if (!target && !asScene) target = FindPath(d.path);
            for (auto& r : roots_) {
                if (target || !asScene) break;
                if (r->destroyed_ || !r->attached_ || !r->survives_ || r->name() != rootName)
                    continue;
                target =
                    slash == std::string_view::npos ? r.get() : r->FindPath(p.substr(slash + 1));
            }
        } else if (d.from) {
            // A path without a leading '/' starts at the object that holds the reference, so ".."
            // leads to its parent.
            target = d.from->FindPath(d.path);
        }
        if (!target)
            throw SceneError(DescribeFault(shown, text, *list, base, d.location,
                                           "no object at \"" + d.path + "\""));
        d.assign(target);
        if (referenceObserver) referenceObserver({d.from, d.location, d.condition, target});
    }

    std::vector<GameObject*> out;
    for (auto& r : newRoots) {
        // Set before activation, because activeInHierarchy is false below a detached root.
        r->attached_ = !asScene;
        roots_.push_back(r);
        out.push_back(r.get());
    }
    if (!asScene) {
        // Activation waits until all roots are in the world's list, so hooks can find the other
        // objects of the file. newRoots still owns them, so the pointers in `out` stay valid
        // through this loop whatever a hook destroys.
        for (GameObject* r : out)
            if (r->activeSelf_) ActivateTree(*r);
    }
    MarkDirty();
    return out;
}

}  // namespace eng
