/*
 * Turns the engine's registry of component types into a Markdown reference and a JSON Schema, and
 * writes each to a file. Both builders walk the types in name order and read default values from a
 * freshly made component. The reference joins fixed text with generated tables; the schema runs
 * one SchemaWriter twice over the same $defs object, once for scenes and once for templates, whose
 * values may be parameters. The game's own sections and schemas come in as lists and are added
 * last. WriteText replaces the target only after the whole text has been written beside it.
 */
#include "app/reference.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "game/core/game_file.h"

namespace app {

std::vector<ReferenceSection> ReferenceSections() {
    return {game::GameFileReference()};
}

// The first half of a pair becomes a name under $defs. SceneSchema assigns these after its own
// entries, so a section called "scene" or "entry" would replace the built-in one.
std::vector<SchemaSection> SchemaSections() {
    return {{"gameFile", game::GameFileSchema()}};
}

namespace {

using eng::Json;

std::vector<const eng::TypeInfo*> SortedTypes() {
    std::vector<const eng::TypeInfo*> types = eng::Registry::Get().Types();
    std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return types;
}

// A table cell: one line, its bars escaped.
std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string Code(const std::string& text) {
    return "`" + Cell(text) + "`";
}

std::string Anchor(const std::string& name) {
    return eng::AnchorOf(name);
}

// Markdown's links as their text, for the schema's descriptions that editors show plain.
std::string Plain(const std::string& md) {
    std::string out;
    for (size_t i = 0; i < md.size(); ++i) {
        // Opening brackets are dropped and, at "](", the text up to the closing parenthesis is
        // skipped: "see [doors](doors.md) first" gives "see doors first". A "](" with no closing
        // parenthesis after it stays.
        if (md[i] == '[') continue;
        if (md[i] == ']' && i + 1 < md.size() && md[i + 1] == '(') {
            size_t end = md.find(')', i);
            if (end != std::string::npos) {
                i = end;
                continue;
            }
        }
        out += md[i];
    }
    return out;
}

// The values a component made with no fields set holds, by field name.
std::map<std::string, Json> Defaults(const eng::TypeInfo& type) {
    std::map<std::string, Json> out;
    // A component is made just to be read, and the shared pointer keeps it alive while the getters
    // run. A field without a getter gets a null Json, which both documents show as null.
    std::shared_ptr<eng::Component> made = type.make();
    for (auto& f : type.fields)
        out[f.name] = f.get ? f.get(*made) : Json();
    return out;
}

const eng::TypeInfo* BaseOf(const eng::TypeInfo& type) {
    if (type.base == std::type_index(typeid(void))) return nullptr;
    return eng::Registry::Get().Find(type.base);
}

// The links must match headings written later: "## Pictures: the SVG that draws" is reached as
// "#pictures-the-svg-that-draws". Renaming a heading in a constant below or in ComponentsReference
// breaks its link here. Sections passed in as extras are not listed.
const char* kIntro = R"(# Components

Written by `mothlight reference` from the engine's registry; edit the descriptions where the
types are registered (`.Doc`, `.Field(name, member, "what it does")`), then run the command
again. The scene format itself (objects, paths, templates) is in
[scene-format.md](scene-format.md); its JSON Schema is
[schema/scene.schema.json](schema/scene.schema.json), written by `mothlight schema`.

- [Component types](#component-types)
- [Records](#records)
- [Named messages](#named-messages)
- [Progress keys](#progress-keys)
- [Pictures: the SVG that draws](#pictures-the-svg-that-draws)

Every field is optional: a field a scene leaves out keeps the default shown. A default of
`null` for a reference means it points at nothing until a scene names an object.
)";

// Ends with the table's head and no blank line, because ComponentsReference appends the rows
// straight after it; a blank line there would cut them off from the table.
const char* kMessages = R"(## Named messages

A named message goes to an object: every component of it that lists a handler of that name
runs it, in component order, whether or not the object is active. A handler that takes no
argument also takes a message sent with one; a handler that takes an integer, a text or an
object refuses a message without one or with one of another kind (an error line, nothing
else).
A message no component of the object handles is an error line.

Messages are sent by the engine (a tap sends `OnTapPress` when the pointer goes down and
`OnTapRelease` when it comes up over the same collider), by clip events (`function`, see
[clip-format.md](clip-format.md)), by tween ends, and by components whose fields name a
message: `callFunction` of the tap hooks, `func` of the send records, `SendMessageWithClear`
of the panels. The argument kinds are `none`, `integer`, `text`, `object` (a path) and `any`.

| Message | Handled by |
|---|---|
)";

// Fixed text, not taken from the registry: a change to how a component builds its keys has to be
// repeated here by hand.
const char* kKeys = R"(## Progress keys

The game's progress is a table of whole numbers by key, saved with the game. Reading a key
the table lacks stops the action that reads it (an error line), so every key a room uses must
be in its catalogue (the shipped room's, plus the title scene's `Settings.catalogueExtension`).
Components make their keys from their fields by these rules; `<Item>` is the name of the
object the `_item` field points at (an `ItemData`), `<Lock>`, `<Panel>` and `<Name>` the
component's `_name`:

| Key | Made by | Value |
|---|---|---|
| `isv<Item>` | a pick-up (`GetItem`, `GetItemReq`, `GetCat`, ...) | 1 while the item still lies in the room; set to 0 when it is taken |
| `iss<Item>` | an item-use target (`SetItem`, `SetItem_FrameMove`, ...) | 1 once the item is set in place |
| `<Lock>_isUnlocked` | `KeyHole`, `KeyHoleQDoor` | 1 once the key has opened it |
| `<Lock>_isDetached` | `KeyHoleQDoor` | set to 1 when the player goes through after `<Lock>_isCleared` |
| `<Panel>_isCleared` | every puzzle panel (`InputPanelNum`, `InputPanelSeq`, ...) | 1 once solved; a `Door` and a `KeyHoleQDoor` of that `_name` read it |
| `<Panel>_Num0` .. `<Panel>_NumN` | the dial and socket panels (`InputPanelImage`, `InputPanelBomb`, `InputPanelItem`) | the setting of dial (or socket) 0 .. N, one per entry of `buttons`; a panel whose keys the catalogue lacks draws no dials |
| `<Name>_Num` | `WheelRotete` | the wheel's position |
| `isv<Name>0` .. `isv<Name>N` | `ScrewManager` | 1 while screw 0 .. N is in place |
| `<Name>_isAllDetached` | `ScrewManager` | 1 once every screw is out |
| `<hint>_isWatched` | `HintManager` | 1 once the hint (`hint1`, `hint2`, ...) is unlocked; kept in the save beside the table, not in the catalogue |
| any key | `SetVariable` (`_variable`), `Detach` and `FrameMoverReq` (`variable`), records `clsRequirement` (`key`) | written or compared as the fields say |

A `clsRequirement` (`{"key": "D1_isUnlocked", "v": 1}`) holds when the key has the value
`v`; a list of them holds when all do. The save state also keeps `isSaved` and `isCleared`
(the title's Continue button and the cleared mark), outside the progress table.
)";

const char* kSvg = R"(## Pictures: the SVG that draws

Pictures are PNG or SVG files. The browser build hands an SVG to the browser, which draws all
of it; the window game rasterises it itself and draws only this subset, so a room must keep to
it to look the same everywhere:

- Elements: `svg`, `g`, `path`, `rect` (with `rx`/`ry`), `circle`, `ellipse`, `line`,
  `polyline`, `polygon`, `defs`, `linearGradient`, `radialGradient` and `stop`.
- Painting: `fill`, `stroke` (a colour, `none`, or `url(#gradient)`), `fill-opacity`,
  `stroke-opacity`, `opacity`, `fill-rule`, `stroke-width`, `stroke-linecap`,
  `stroke-linejoin`, `stroke-miterlimit`, `stroke-dasharray`, `stroke-dashoffset`,
  `display="none"`, and the same inside a `style="..."` attribute. Colours: `#rgb`,
  `#rrggbb` and `rgb(...)`; of the colour names only the basic ones (`black`, `white`, `red`,
  `green`, `blue`, `yellow`, `cyan`, `magenta`, `gray`), so write the others as `#rrggbb`.
- Geometry: `transform` (`matrix`, `translate`, `scale`, `rotate`, `skewX`, `skewY`), every
  path command, lengths in `px`, `pt`, `pc`, `mm`, `cm`, `in`, `%`, `em` and `ex`.
- The size is the root's `width`/`height`, or its `viewBox` when they are missing.

Dropped without a word: `<text>` and `<tspan>` (draw letters as paths, or use a `Text`
component), `<image>`, `<use>` and `<symbol>`, `<clipPath>`, `<mask>`, `<pattern>`,
`<filter>`, `<marker>`, `<foreignObject>`, a `<style>` element (CSS classes), and the opacity of
a group as a whole (it applies to each shape on its own).
)";

// The type's own text is written as Markdown, not through Cell, since it stands outside a table.
// Nothing is gathered from the base here: the lists printed are t.fields and t.handlers as they
// stand, so they must already hold the inherited ones for the sentence about the base to be true.
void WriteType(std::ostringstream& md, const eng::TypeInfo& t) {
    md << "### " << t.name << "\n\n";
    if (!t.doc.empty()) md << t.doc << "\n\n";
    if (const eng::TypeInfo* base = BaseOf(t))
        md << "A kind of [`" << base->name << "`](#" << Anchor(base->name)
           << "): its fields and messages are included below.\n\n";
    if (t.fields.empty()) {
        md << "No fields.\n\n";
    } else {
        std::map<std::string, Json> defaults = Defaults(t);
        md << "| Field | Type | Default | What it does |\n|---|---|---|---|\n";
        // dump() gives the default as JSON, so a text shows with its quotes and a field without a
        // getter as null. A field with no type name function shows "?".
        for (auto& f : t.fields)
            md << "| " << Code(f.name) << " | " << Cell(f.typeName ? f.typeName() : "?") << " | "
               << Code(defaults[f.name].dump()) << " | " << Cell(f.doc) << " |\n";
        md << "\n";
    }
    if (!t.handlers.empty() || t.handleAny) {
        md << "Named messages:\n\n";
        for (auto& h : t.handlers) {
            md << "- " << Code(h.name);
            if (h.argument != "none") md << " (" << h.argument << ")";
            if (!h.doc.empty()) md << ": " << h.doc;
            md << "\n";
        }
        if (t.handleAny) md << "- others by name, as its fields say\n";
        md << "\n";
    }
    if (!t.keys.empty()) md << "Progress keys: " << t.keys << "\n\n";
}

}  // namespace

std::string ComponentsReference(const std::vector<ReferenceSection>& extra) {
    std::ostringstream md;
    md << kIntro << "\n## Component types\n\n";
    std::vector<const eng::TypeInfo*> types = SortedTypes();
    md << "| Type | What it does |\n|---|---|\n";
    for (auto* t : types) {
        // The summary keeps the first sentence, cut at the first full stop followed by a space:
        // for "Opens a door. Needs a key." the stop is at 12, so 13 characters are kept. A text
        // without that pair is used whole.
        size_t end = t->doc.find(". ");
        std::string first = end == std::string::npos ? t->doc : t->doc.substr(0, end + 1);
        md << "| [" << t->name << "](#" << Anchor(t->name) << ") | " << Cell(first) << " |\n";
    }
    md << "\n";
    for (auto* t : types)
        WriteType(md, *t);

    md << "## Records\n\nA record is an element of a list field, written as a JSON object of its "
          "fields.\n\n";
    std::vector<eng::RecordDoc> records = eng::RecordDocs();
    std::sort(records.begin(), records.end(), [](auto& a, auto& b) { return a.name < b.name; });
    for (auto& r : records) {
        md << "### " << r.name << "\n\n| Field | Type | What it does |\n|---|---|---|\n";
        for (auto& f : *r.fields)
            md << "| " << Code(f.name) << " | " << Cell(f.typeName()) << " | " << Cell(f.doc)
               << " |\n";
        md << "\n";
    }

    md << kMessages;
    // The registry lists handlers by type; this turns it round to types by message. The map puts
    // the messages in name order, and as the types are walked in name order too, the handlers of
    // one message come out sorted.
    std::map<std::string, std::vector<std::string>> byMessage;
    for (auto* t : types)
        for (auto& h : t->handlers) {
            std::string who = "[" + t->name + "](#" + Anchor(t->name) + ")";
            if (h.argument != "none") who += " (" + h.argument + ")";
            byMessage[h.name].push_back(who);
        }
    for (auto& [name, who] : byMessage) {
        md << "| " << Code(name) << " | ";
        for (size_t i = 0; i < who.size(); ++i)
            md << (i ? ", " : "") << who[i];
        md << " |\n";
    }
    md << "\n" << kKeys << "\n" << kSvg;
    for (auto& section : extra) {
        md << "\n" << section;
        // Gives a section the final line break it may lack, so the one written before the next
        // section leaves a blank line between them.
        if (!section.empty() && section.back() != '\n') md << "\n";
    }
    return md.str();
}

namespace {

// Inside a template a value may be "$name", replaced by the instance's parameter.
Json Parametrised(Json schema) {
    // Works on its own copy from the inside out: list items, properties and anyOf options are
    // wrapped first, then the schema itself. A list of numbers thus accepts "$list" in place of
    // the whole list and also [1, "$x", 3]. Schemas nested under other keywords are not entered
    // and take no parameter inside.
    if (schema.is_object()) {
        if (schema.contains("items")) schema["items"] = Parametrised(schema["items"]);
        if (schema.contains("properties"))
            for (auto& [key, value] : schema["properties"].items())
                value = Parametrised(value);
        if (schema.contains("anyOf"))
            for (auto& option : schema["anyOf"])
                option = Parametrised(option);
    }
    return {{"anyOf", {schema, {{"$ref", "#/$defs/param"}}}}};
}

// Writes one family of definitions: object, instance, entry, components and component. The
// families stay apart because a template's children and components may hold parameters where a
// scene's may not, so references within a family go through Ref. The shared "param" is the
// exception and carries no prefix.
struct SchemaWriter {
    bool inTemplate;
    std::string prefix;  // of the $defs names, "" for scenes and "template" for templates

    std::string Ref(const std::string& name) const { return "#/$defs/" + prefix + name; }
    Json Value(Json schema) const { return inTemplate ? Parametrised(std::move(schema)) : schema; }

    // Shared by objects, instances and patches. The name does not go through Value, since its
    // plain string type already admits "$name"; "comment" has no type, so it takes a value of
    // whatever kind.
    Json ObjectKeys() const {
        Json vec = eng::FieldCodec<eng::Vec3>::Schema();
        Json props = {
            {"name", {{"type", "string"}, {"minLength", 1}, {"description", "the object's name"}}},
            {"active", Value(eng::FieldCodec<bool>::Schema())},
            {"position", Value(vec)},
            {"rotation", Value(vec)},
            {"scale", Value(vec)},
            {"components", {{"type", "array"}, {"items", {{"$ref", Ref("component")}}}}},
            {"children", {{"type", "array"}, {"items", {{"$ref", Ref("entry")}}}}},
            {"comment", {{"description", "ignored by the game"}}},
        };
        // Set after Value, so in the template family the text lands beside the anyOf and describes
        // the key as a whole.
        props["active"]["description"] = "the object's own active flag (default true)";
        return props;
    }

    void Write(Json& defs, const std::vector<const eng::TypeInfo*>& types) const {
        Json object = {
            {"type", "object"}, {"properties", ObjectKeys()}, {"additionalProperties", false}};
        if (!inTemplate) object["required"] = {"name"};
        defs[prefix + "object"] = object;

        // The object keys are repeated here, not referred to, because additionalProperties sees
        // just the properties listed in the same schema: with a reference, "position" would be
        // refused as unknown. Unlike a scene's object, an instance need not give a name.
        Json instance = {{"type", "object"},
                         {"properties", ObjectKeys()},
                         {"required", {"template"}},
                         {"additionalProperties", false},
                         {"description",
                          "an object made from a template file, its keys replacing the "
                          "template's"}};
        instance["properties"]["template"] = {
            {"type", "string"}, {"description", "the template's file, inside the content folder"}};
        instance["properties"]["params"] = {
            {"type", "object"}, {"description", "values for the template's \"$name\" strings"}};
        // Patches are keyed by a child's path, which is not known here, so additionalProperties
        // describes the value under each key.
        Json patch = {
            {"type", "object"}, {"properties", ObjectKeys()}, {"additionalProperties", false}};
        instance["properties"]["patch"] = {
            {"type", "object"},
            {"additionalProperties", patch},
            {"description", "keys replaced in children of the template, by their path"}};
        defs[prefix + "instance"] = instance;

        // The presence of "template" picks one branch, and errors then come from that branch
        // alone. A value that is not an object goes to "else", where the object's type refuses it.
        defs[prefix + "entry"] = {{"if", {{"type", "object"}, {"required", {"template"}}}},
                                  {"then", {{"$ref", Ref("instance")}}},
                                  {"else", {{"$ref", Ref("object")}}}};

        Json names = Json::array();
        Json byType = Json::array();
        for (auto* t : types) {
            names.push_back(t->name);
            Json props = {{"type", {{"const", t->name}}},
                          {"enabled", Value(eng::FieldCodec<bool>::Schema())},
                          {"comment", {{"description", "ignored by the game"}}}};
            props["enabled"]["description"] = "the component's own switch (default true)";
            std::map<std::string, Json> defaults = Defaults(*t);
            for (auto& f : t->fields) {
                Json p = Value(f.schema());
                // The type name follows the text in brackets: "how far it opens" and "number" give
                // "how far it opens (number)", and an empty text gives "(number)". Plain runs
                // after the joining, so links in either part are reduced to their text.
                std::string doc = f.doc;
                if (f.typeName)
                    doc += (doc.empty() ? "" : " ") + std::string("(") + f.typeName() + ")";
                p["description"] = Plain(doc);
                p["default"] = defaults[f.name];
                props[f.name] = p;
            }
            // Kept one level deeper than the other definitions, so a type name cannot clash with a
            // name like "entry". For a type named Door the reference is "#/$defs/components/Door",
            // or "#/$defs/templatecomponents/Door" in the template family.
            defs[prefix + "components"][t->name] = {{"type", "object"},
                                                    {"description", t->doc},
                                                    {"properties", props},
                                                    {"additionalProperties", false}};
            // Each type adds one condition to the allOf, and the constant lets just the matching
            // one apply. Where "type" is missing the conditions all hold, since "properties" says
            // nothing of absent keys, but "required" refuses such a component anyway. In a
            // template, a type given as "$kind" matches no constant, so its fields go unchecked.
            byType.push_back({{"if", {{"properties", {{"type", {{"const", t->name}}}}}}},
                              {"then", {{"$ref", Ref("components/" + t->name)}}}});
        }
        Json type = {{"enum", names}};
        if (inTemplate) type = {{"anyOf", {type, {{"$ref", "#/$defs/param"}}}}};
        defs[prefix + "component"] = {{"type", "object"},
                                      {"required", {"type"}},
                                      {"properties", {{"type", type}}},
                                      {"allOf", byType}};
    }
};

}  // namespace

Json SceneSchema(const std::vector<SchemaSection>& extra) {
    std::vector<const eng::TypeInfo*> types = SortedTypes();
    Json defs = Json::object();
    SchemaWriter{false, ""}.Write(defs, types);
    SchemaWriter{true, "template"}.Write(defs, types);
    // The pattern asks for a dollar sign and then a character other than an opening brace:
    // "$speed" passes, while "$" alone and "${speed}" do not.
    defs["param"] = {{"type", "string"},
                     {"pattern", "^\\$[^{]"},
                     {"description", "a template parameter, replaced by the instance's value"}};
    defs["objectList"] = {{"type", "array"}, {"items", {{"$ref", "#/$defs/entry"}}}};
    defs["scene"] = {{"description", "a scene: its root objects, as a list or under \"objects\""},
                     {"if", {{"type", "array"}}},
                     {"then", {{"$ref", "#/$defs/objectList"}}},
                     {"else",
                      {{"type", "object"},
                       {"required", {"objects"}},
                       {"properties", {{"objects", {{"$ref", "#/$defs/objectList"}}}}}}}};
    // The root is an entry, not an object, so a template file may itself be an instance of another
    // template.
    defs["template"] = {{"description", "a template file: one object, its values may be \"$name\""},
                        {"$ref", "#/$defs/templateentry"}};
    // The root's if/then/else leads to scenes and templates alone, so a schema added here is
    // reached by its name, such as "#/$defs/gameFile".
    for (auto& [name, schema] : extra)
        defs[name] = schema;
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "mothlight scene or template"},
            {"description",
             "Written by `mothlight schema` from the engine's registry. A file is a scene when "
             "it is a list or holds \"objects\", otherwise a template."},
            {"if", {{"anyOf", {{{"type", "array"}}, {{"required", {"objects"}}}}}}},
            {"then", {{"$ref", "#/$defs/scene"}}},
            {"else", {{"$ref", "#/$defs/template"}}},
            {"$defs", defs}};
}

std::string SceneSchemaText(const std::vector<SchemaSection>& extra) {
    return SceneSchema(extra).dump(1) + "\n";
}

namespace {
// Writes to a neighbouring file and renames it over the target, so a failure on the way leaves an
// existing target as it was. The folder must exist already; it is not created.
int WriteText(const std::filesystem::path& out, const std::string& text, const char* what) {
    std::error_code ec;
    if (out.has_parent_path() && !std::filesystem::is_directory(out.parent_path(), ec)) {
        std::cerr << "mothlight: cannot write " << out.string() << ": the folder "
                  << out.parent_path().string() << " does not exist\n";
        return 1;
    }
    // In the same folder as the target, since a rename cannot cross file systems. The += adds to
    // the name without a separator: components.md becomes components.md.part.
    std::filesystem::path part = out;
    part += ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << text;
        // Closing before the test flushes the stream, so an error that shows up only then, such as
        // a full disk, is caught as well. A file that could not be opened ends here too.
        f.close();
        if (!f) {
            std::cerr << "mothlight: cannot write " << part.string() << "\n";
            std::filesystem::remove(part, ec);
            return 1;
        }
    }
    std::filesystem::rename(part, out, ec);
    if (ec) {
        // Printed before the removal, which reuses ec and would overwrite the reason.
        std::cerr << "mothlight: cannot write " << out.string() << ": " << ec.message() << "\n";
        std::filesystem::remove(part, ec);
        return 1;
    }
    std::cout << "Wrote " << what << " to " << out.string() << "\n";
    return 0;
}
}  // namespace

int RunReference(const std::filesystem::path& out) {
    return WriteText(out, ComponentsReference(ReferenceSections()), "the component reference");
}

int RunSchema(const std::filesystem::path& out) {
    return WriteText(out, SceneSchemaText(SchemaSections()), "the scene schema");
}

}  // namespace app
