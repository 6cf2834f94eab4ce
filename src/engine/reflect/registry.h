#pragma once

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/game_object.h"

namespace eng {

using Json = nlohmann::json;

// A content error: a scene, template or clip that cannot be built. The text names the file
// and the JSON location.
class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A fault at one value of a file being built: the JSON pointer of the value (in the file
// with its templates expanded) and what is wrong there, kept apart so that the scene loader
// can name the object by its path and the line it stands on.
class LoadFault : public SceneError {
  public:
    LoadFault(const std::string& shown, std::string at, std::string what)
        : SceneError(shown + at + ": " + what), pointer(std::move(at)), message(std::move(what)) {}
    std::string pointer, message;
};

// Parses the text of a content file (a scene, template or clip). Every fault, a number out of
// range and nesting past the cap included, is a SceneError naming shownAs and the place.
Json ParseContentJson(const std::string& text, const std::string& shownAs);
// Reads a file of at most maxBytes (see FileCaps) and parses it as above.
Json ReadContentJson(const std::filesystem::path& file, const std::string& shownAs,
                     size_t maxBytes);

// The line (from 1) of a file's text where the value at a JSON pointer starts, the pointer
// being of the file with its templates expanded: an object made from a template answers for
// what the template adds to it. A part the text lacks gives the line of the nearest value
// that holds it. Scans the text: meant for messages, not for every load.
size_t LineOfPointer(const std::string& text, std::string_view pointer);

// Where a scene file names an object, as a tool that draws references sees it.
struct ReferenceSite {
    const Json& component;     // the component being read, templates expanded
    std::string_view pointer;  // JSON pointer of the value within the component
    std::string_view field;    // the last part of that pointer
};
// The game's reading of what a reference depends on (its fields' conventions), as text; empty
// when it depends on nothing. Without a rule, references carry no condition.
using ReferenceConditionRule = std::function<std::string(const ReferenceSite&)>;
void SetReferenceConditionRule(ReferenceConditionRule rule);

// Collects what a scene load still has to do once every object exists: object references
// are paths, resolved in a second pass.
class LoadContext {
  public:
    struct Deferred {
        std::string path;
        GameObject* from;
        std::string location;
        std::function<void(GameObject*)> assign;
        std::string condition;
    };
    // A resolved reference, for tools that draw how objects point at each other.
    struct Reference {
        GameObject* from;
        std::string field;      // the JSON location of the value
        std::string condition;  // what it depends on, by the game's rule (may be empty)
        GameObject* target;
    };
    std::string file;
    std::string location;  // JSON pointer of the value being read
    GameObject* object = nullptr;
    const Json* component = nullptr;  // the component being read, templates expanded
    std::string componentLocation;
    std::function<void(const Reference&)> onReference;

    [[noreturn]] void Fail(const std::string& what) const;
    void Defer(std::string path, std::function<void(GameObject*)> assign);
    std::vector<Deferred>& deferred() { return deferred_; }

  private:
    std::vector<Deferred> deferred_;
};

// Interned message names; the id is stable for the process.
using MessageId = uint32_t;
MessageId InternMessage(std::string_view name);
const std::string& MessageName(MessageId id);

using FieldSetter = std::function<void(Component&, const Json&, LoadContext&)>;
using HandlerFn = std::function<void(Component&, const MsgArg&)>;

// What a reader of the scene format is told about a field: what it does, the kind of value
// it holds (as text and as a JSON Schema fragment). The kind is asked for late, when every
// type is registered, so a reference names the component it points at.
struct FieldDoc {
    std::string name;
    std::string doc;
    std::function<std::string()> typeName;
    std::function<Json()> schema;
};

struct FieldInfo {
    std::string name;
    FieldSetter set;
    std::string doc;
    std::function<std::string()> typeName;
    std::function<Json()> schema;
    // The field's value in the scene format, for showing what a new component holds.
    std::function<Json(const Component&)> get;
};

struct HandlerInfo {
    MessageId id;
    std::string name;
    HandlerFn call;
    std::string argument;  // the kind of argument the handler takes: "none", "integer", ...
    std::string doc;
};

// What the engine knows of a component type: its name, how to make one, its fields by the
// names scene files use, and its named-message handlers (the base type's included).
struct TypeInfo {
    std::string name;
    std::string doc;   // what the component does, for the reference
    std::string keys;  // the progress keys it reads or writes, as text; empty when none
    std::string file;  // the source file of its registration
    std::type_index type = typeid(void);
    std::type_index base = typeid(void);
    std::function<std::shared_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    // Takes messages no handler names; gives whether it took this one.
    std::function<bool(Component&, MessageId, const MsgArg&)> handleAny;
    // Whether the type has its own frame or physics step; the frame calls only those that do.
    bool updates = true;
    bool fixedUpdates = true;

    const FieldInfo* FindField(std::string_view n) const;
    const HandlerInfo* FindHandler(MessageId id) const {
        for (auto& h : handlers)
            if (h.id == id) return &h;
        return nullptr;
    }
};

template <class T>
class TypeBuilder;

class Registry {
  public:
    static Registry& Get();

    template <class T>
    static bool Add(const char* name, void (*reflect)(TypeBuilder<T>&), const char* file = "");

    const TypeInfo* Find(std::string_view name);
    const TypeInfo* Find(std::type_index type);
    template <class T>
    const TypeInfo& Of() {
        const TypeInfo* t = Find(std::type_index(typeid(T)));
        if (!t) throw std::logic_error("component type not registered");
        return *t;
    }
    std::vector<std::string> Names();
    // Every registered type, in registration order.
    std::vector<const TypeInfo*> Types();

  private:
    struct Pending {
        std::string name;
        std::type_index type;
        std::function<void(TypeInfo&)> reflect;
    };
    void Finalize();
    void Build(TypeInfo& info, std::unordered_map<std::type_index, int>& state);
    std::vector<Pending> pending_;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    bool finalized_ = false;
};

// Reading one value of a field from JSON. Specialised below for every kind a scene can hold.
template <class V, class Enable = void>
struct FieldCodec;

template <class V>
void ReadField(V& out, const Json& j, LoadContext& ctx) {
    FieldCodec<V>::Read(out, j, ctx);
}

template <class V>
Json WriteField(const V& v) {
    return FieldCodec<V>::Write(v);
}

template <class V>
FieldDoc DocOf(const char* name, const char* doc) {
    return {name, doc ? doc : "", [] { return FieldCodec<V>::Name(); },
            [] { return FieldCodec<V>::Schema(); }};
}

// A registered record type as the reference lists it.
struct RecordDoc {
    std::string name;
    const std::vector<FieldDoc>* fields;
};
std::vector<RecordDoc>& RecordDocs();

// Plain records (elements of lists in scenes, such as requirement pairs).
template <class R>
struct RecordInfo {
    struct Field {
        std::string name;
        std::function<void(R&, const Json&, LoadContext&)> set;
        std::function<Json(const R&)> get;
    };
    static inline std::vector<Field> fields;
    static inline std::vector<FieldDoc> docs;
    // Plain pointers and empty lists are set before any registration runs; a std::string
    // here could be initialised after the registration that named it.
    static inline const char* name = "";
    static inline bool registered = false;
};

template <class R>
class RecordBuilder {
  public:
    template <class V>
    RecordBuilder& Field(const char* name, V R::*member, const char* doc = "") {
        RecordInfo<R>::fields.push_back(
            {name,
             [member](R& r, const Json& j, LoadContext& ctx) { ReadField(r.*member, j, ctx); },
             [member](const R& r) { return WriteField(r.*member); }});
        RecordInfo<R>::docs.push_back(DocOf<V>(name, doc));
        return *this;
    }
};

template <class R>
bool AddRecord(const char* name, void (*reflect)(RecordBuilder<R>&)) {
    RecordInfo<R>::name = name;
    RecordBuilder<R> b;
    reflect(b);
    RecordInfo<R>::registered = true;
    RecordDocs().push_back({name, &RecordInfo<R>::docs});
    return true;
}

// Enumerations read from their names (or their integer values).
template <class E>
struct EnumNames {
    static inline std::vector<std::string> names;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V, class C>
    TypeBuilder& Field(const char* name, V C::*member, const char* doc = "") {
        static_assert(std::is_base_of_v<C, T>);
        FieldDoc d = DocOf<V>(name, doc);
        info_.fields.push_back({name,
                                [member](Component& c, const Json& j, LoadContext& ctx) {
                                    ReadField(static_cast<T&>(c).*member, j, ctx);
                                },
                                std::move(d.doc), std::move(d.typeName), std::move(d.schema),
                                [member](const Component& c) {
                                    return WriteField(static_cast<const T&>(c).*member);
                                }});
        return *this;
    }

    template <class M>
    TypeBuilder& Handler(const char* name, M method, const char* doc = "") {
        info_.handlers.push_back(
            {InternMessage(name), name, Wrap(name, method), ArgumentOf(method), doc});
        return *this;
    }

    // What the component does, in a sentence or two, for the reference.
    TypeBuilder& Doc(const char* text) {
        info_.doc = text;
        return *this;
    }
    // The progress keys the component reads or writes, named by the rule that makes them.
    TypeBuilder& Keys(const char* text) {
        info_.keys = text;
        return *this;
    }

    // A handler for messages by any name: bool (T::*)(MessageId, const MsgArg&).
    TypeBuilder& HandleAny(bool (T::*m)(MessageId, const MsgArg&)) {
        info_.handleAny = [m](Component& c, MessageId id, const MsgArg& arg) {
            return (static_cast<T&>(c).*m)(id, arg);
        };
        return *this;
    }

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = std::type_index(typeid(B));
        return *this;
    }

  private:
    static std::string ArgumentOf(void (*)()) { return "none"; }
    template <class C>
    static std::string ArgumentOf(void (C::*)()) {
        return "none";
    }
    template <class C, class A>
    static std::string ArgumentOf(void (C::*)(A)) {
        using Arg = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<Arg, int32_t> || std::is_same_v<Arg, int>)
            return "integer";
        else if constexpr (std::is_same_v<Arg, std::string>)
            return "text";
        else if constexpr (std::is_same_v<Arg, GameObject*>)
            return "object";
        else
            return "any";
    }
    static HandlerFn Wrap(const char*, void (*f)()) {
        return [f](Component&, const MsgArg&) { f(); };
    }
    template <class C>
    static HandlerFn Wrap(const char*, void (C::*m)()) {
        return [m](Component& c, const MsgArg&) { (static_cast<T&>(c).*m)(); };
    }
    template <class C, class A>
    static HandlerFn Wrap(const char* name, void (C::*m)(A)) {
        using Arg = std::remove_cvref_t<A>;
        std::string n = name;
        return [m, n](Component& c, const MsgArg& arg) {
            if constexpr (std::is_same_v<Arg, int32_t> || std::is_same_v<Arg, int>) {
                if (auto* v = std::get_if<int32_t>(&arg)) return (static_cast<T&>(c).*m)(*v);
            } else if constexpr (std::is_same_v<Arg, std::string>) {
                if (auto* v = std::get_if<std::string>(&arg)) return (static_cast<T&>(c).*m)(*v);
            } else if constexpr (std::is_same_v<Arg, GameObject*>) {
                if (auto* v = std::get_if<ObjRef>(&arg)) return (static_cast<T&>(c).*m)(v->get());
            } else if constexpr (std::is_same_v<Arg, MsgArg>) {
                return (static_cast<T&>(c).*m)(arg);
            } else {
                static_assert(sizeof(Arg) == 0, "unsupported message parameter type");
            }
            throw std::invalid_argument("message " + n + " got an argument of the wrong kind");
        };
    }
    TypeInfo& info_;
};

template <class T>
bool Registry::Add(const char* name, void (*reflect)(TypeBuilder<T>&), const char* file) {
    static_assert(std::is_base_of_v<Component, T>);
    Registry& r = Get();
    r.pending_.push_back(
        {name, std::type_index(typeid(T)), [reflect, file](TypeInfo& info) {
             info.file = file;
             info.make = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
             // &T::Update names Component's own unless T or a base between
             // overrides it.
             info.updates = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
             info.fixedUpdates = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
             TypeBuilder<T> b(info);
             reflect(b);
         }});
    r.finalized_ = false;
    return true;
}

template <class T>
T& GameObject::AddComponent() {
    return static_cast<T&>(AddComponent(Registry::Get().Of<T>()));
}

// --- codecs -------------------------------------------------------------------------------

std::string JsonKind(const Json& j);
// The registered name of a component type, or "component" when it has none.
std::string ComponentName(std::type_index type);
// The Markdown anchor of a heading that is the name.
std::string AnchorOf(const std::string& name);
// A float as the shortest decimal that reads back as the same float.
Json FloatJson(float v);

// Each codec reads a value, writes one back (Write), names its kind for a reader (Name) and
// gives the JSON Schema of what it accepts (Schema).
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static std::string Name() {
        if constexpr (std::is_same_v<V, int32_t>)
            return "integer";
        else
            return "integer (" + std::to_string(Min()) + ".." + std::to_string(Max()) + ")";
    }
    static Json Schema() { return {{"type", "integer"}, {"minimum", Min()}, {"maximum", Max()}}; }
    static Json Write(const V& v) { return static_cast<int64_t>(v); }
    static int64_t Min() { return static_cast<int64_t>(std::numeric_limits<V>::min()); }
    static int64_t Max() {
        return static_cast<uint64_t>(std::numeric_limits<V>::max()) >
                       static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(std::numeric_limits<V>::max());
    }
    static void Read(V& out, const Json& j, LoadContext& ctx) {
        if (!j.is_number_integer()) ctx.Fail("expected an integer, found " + JsonKind(j));
        if (j.is_number_unsigned() &&
            j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            ctx.Fail("integer out of range");
        auto v = j.get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
            v > static_cast<int64_t>(std::numeric_limits<V>::max()))
            ctx.Fail("integer out of range");
        out = static_cast<V>(v);
    }
};

template <>
struct FieldCodec<bool> {
    static void Read(bool& out, const Json& j, LoadContext& ctx);
    static Json Write(const bool& v);
    static std::string Name();
    static Json Schema();
};
template <>
struct FieldCodec<float> {
    static void Read(float& out, const Json& j, LoadContext& ctx);
    static Json Write(const float& v);
    static std::string Name();
    static Json Schema();
};
template <>
struct FieldCodec<double> {
    static void Read(double& out, const Json& j, LoadContext& ctx);
    static Json Write(const double& v);
    static std::string Name();
    static Json Schema();
};
template <>
struct FieldCodec<std::string> {
    static void Read(std::string& out, const Json& j, LoadContext& ctx);
    static Json Write(const std::string& v);
    static std::string Name();
    static Json Schema();
};
template <>
struct FieldCodec<Vec3> {
    static void Read(Vec3& out, const Json& j, LoadContext& ctx);
    static Json Write(const Vec3& v);
    static std::string Name();
    static Json Schema();
};
template <>
struct FieldCodec<Vec2> {
    static void Read(Vec2& out, const Json& j, LoadContext& ctx);
    static Json Write(const Vec2& v);
    static std::string Name();
    static Json Schema();
};
template <>
struct FieldCodec<Color> {
    static void Read(Color& out, const Json& j, LoadContext& ctx);
    static Json Write(const Color& v);
    static std::string Name();
    static Json Schema();
};
template <>
struct FieldCodec<Rect> {
    static void Read(Rect& out, const Json& j, LoadContext& ctx);
    static Json Write(const Rect& v);
    static std::string Name();
    static Json Schema();
};
template <>
struct FieldCodec<ObjRef> {
    static void Read(ObjRef& out, const Json& j, LoadContext& ctx);
    static Json Write(const ObjRef& v);
    static std::string Name();
    static Json Schema();
};

template <>
struct EnumNames<Axis> {
    static inline std::vector<std::string> names{"x", "y", "z"};
};

template <class T>
struct FieldCodec<CompRef<T>> {
    static std::string Name() {
        std::string name = ComponentName(std::type_index(typeid(T)));
        return "object path (its [`" + name + "`](#" + AnchorOf(name) + "))";
    }
    static Json Schema() { return FieldCodec<ObjRef>::Schema(); }
    static Json Write(const CompRef<T>&) { return nullptr; }
    static void Read(CompRef<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out = CompRef<T>();
            return;
        }
        if (!j.is_string()) ctx.Fail("expected an object path, found " + JsonKind(j));
        std::string loc = ctx.location, file = ctx.file;
        ctx.Defer(j.get<std::string>(), [&out, loc, file](GameObject* o) {
            T* c = o->GetComponent<T>();
            if (!c)
                throw SceneError(file + ": " + loc + ": object " + o->Path() +
                                 " has no component of the referenced kind");
            out = c;
        });
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() {
        auto& names = EnumNames<E>::names;
        if (names.empty()) return "enumeration (an integer)";
        std::string out = "one of";
        for (size_t i = 0; i < names.size(); ++i)
            out += (i ? ", `" : " `") + names[i] + "`";
        return out + " (or its index)";
    }
    static Json Schema() {
        auto& names = EnumNames<E>::names;
        if (names.empty()) return {{"type", "integer"}};
        return {{"anyOf",
                 {{{"enum", names}},
                  {{"type", "integer"},
                   {"minimum", 0},
                   {"maximum", static_cast<int64_t>(names.size()) - 1}}}}};
    }
    static Json Write(const E& v) {
        auto& names = EnumNames<E>::names;
        auto i = static_cast<int64_t>(v);
        if (i >= 0 && static_cast<size_t>(i) < names.size()) return names[static_cast<size_t>(i)];
        return i;
    }
    static void Read(E& out, const Json& j, LoadContext& ctx) {
        if (j.is_number_integer()) {
            int v = 0;
            ReadField(v, j, ctx);
            // A number names a value by its place in the names, when the type has them.
            auto& names = EnumNames<E>::names;
            if (!names.empty() && (v < 0 || static_cast<size_t>(v) >= names.size()))
                ctx.Fail("value out of range: " + std::to_string(v));
            out = static_cast<E>(v);
            return;
        }
        if (j.is_string()) {
            auto& names = EnumNames<E>::names;
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    out = static_cast<E>(i);
                    return;
                }
            ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
        }
        ctx.Fail("expected a name or an integer, found " + JsonKind(j));
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static std::string Name() { return "list of " + FieldCodec<V>::Name(); }
    static Json Schema() {
        return {{"type", {"array", "null"}}, {"items", FieldCodec<V>::Schema()}};
    }
    static Json Write(const std::vector<V>& v) {
        Json out = Json::array();
        for (auto& e : v)
            out.push_back(WriteField(e));
        return out;
    }
    static void Read(std::vector<V>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_array()) ctx.Fail("expected a list, found " + JsonKind(j));
        out.clear();
        out.resize(j.size());
        std::string base = ctx.location;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.location = base + "/" + std::to_string(i);
            ReadField(out[i], j[i], ctx);
        }
        ctx.location = base;
    }
};

template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_class_v<R> && std::is_aggregate_v<R>>> {
    static std::string Name() {
        std::string name = RecordInfo<R>::name;
        return "record [`" + name + "`](#" + AnchorOf(name) + ")";
    }
    static Json Schema() {
        Json props = Json::object();
        for (auto& d : RecordInfo<R>::docs) {
            Json p = d.schema();
            if (!d.doc.empty()) p["description"] = d.doc;
            props[d.name] = std::move(p);
        }
        return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
    }
    static Json Write(const R& r) {
        Json out = Json::object();
        for (auto& f : RecordInfo<R>::fields)
            out[f.name] = f.get(r);
        return out;
    }
    static void Read(R& out, const Json& j, LoadContext& ctx) {
        if (!RecordInfo<R>::registered) ctx.Fail("record type not registered");
        if (!j.is_object()) ctx.Fail("expected an object, found " + JsonKind(j));
        std::string base = ctx.location;
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool found = false;
            for (auto& f : RecordInfo<R>::fields) {
                if (f.name != it.key()) continue;
                ctx.location = base + "/" + it.key();
                f.set(out, it.value(), ctx);
                found = true;
                break;
            }
            if (!found) {
                ctx.location = base + "/" + it.key();
                ctx.Fail("unknown field \"" + it.key() + "\"");
            }
        }
        ctx.location = base;
    }
};

}  // namespace eng

#define ENG_CAT2(a, b) a##b
#define ENG_CAT(a, b) ENG_CAT2(a, b)

// Registers a component type with its field and handler table, written right after the macro:
//   ENG_COMPONENT(FrameMover) { t.Field("nextFrame", &FrameMover::nextFrame); }
#define ENG_COMPONENT(T)                                              \
    static void ENG_CAT(Reflect_, T)(::eng::TypeBuilder<T> & t);      \
    [[maybe_unused]] static const bool ENG_CAT(registered_, T) =      \
        ::eng::Registry::Add<T>(#T, &ENG_CAT(Reflect_, T), __FILE__); \
    static void ENG_CAT(Reflect_, T)([[maybe_unused]] ::eng::TypeBuilder<T> & t)

#define ENG_RECORD(R)                                                    \
    static void ENG_CAT(ReflectRecord_, R)(::eng::RecordBuilder<R> & r); \
    [[maybe_unused]] static const bool ENG_CAT(recordRegistered_, R) =   \
        ::eng::AddRecord<R>(#R, &ENG_CAT(ReflectRecord_, R));            \
    static void ENG_CAT(ReflectRecord_, R)([[maybe_unused]] ::eng::RecordBuilder<R> & r)
