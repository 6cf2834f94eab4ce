/*
 * Converts JSON values to typed fields and back, and keeps the tables of reflected types and
 * interned message names. Registered types wait in a pending list until a lookup runs Finalize,
 * which calls their reflect functions and then merges base types into derived ones. A codec's Read
 * stops on bad input through LoadContext::Fail, which throws, while object references are queued
 * by Defer with a callback that fills the field later. Write and Schema mirror what Read accepts,
 * so the three have to change together. The tables live in function-local statics and are changed
 * without a lock.
 */
#include "engine/reflect/registry.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>

#include "engine/platform/log.h"

namespace eng {

// Doesn't return, so codec code after a failed check can rely on the value being good. An empty
// location is the document's root and is reported as "/".
void LoadContext::Fail(const std::string& what) const {
    throw LoadFault(file + ": ", location.empty() ? "/" : location, what);
}

namespace {
// A static inside a function is built on first use, so the rule can be set during another file's
// static initialisation whatever the order.
ReferenceConditionRule& ConditionRule() {
    static ReferenceConditionRule rule;
    return rule;
}
}  // namespace

// An empty rule switches conditions off, since Defer tests it before the call.
void SetReferenceConditionRule(ReferenceConditionRule rule) {
    ConditionRule() = std::move(rule);
}

// Records the object and location current at the time of the call, because both move on as loading
// continues. The condition stays empty unless a rule is set and the reference lies inside a
// component.
void LoadContext::Defer(std::string path, std::function<void(GameObject*)> assign) {
    std::string condition;
    const ReferenceConditionRule& rule = ConditionRule();
    if (rule && onReference && component && location.size() > componentLocation.size()) {
        // With location "/a/2/target" and componentLocation "/a/2", pointer is "/target" and field
        // is "target"; inside a list the field would be the index, such as "0". The size test
        // above keeps substr in range. Both views point into location, so a rule must copy what it
        // wants to keep.
        std::string_view pointer = std::string_view(location).substr(componentLocation.size());
        std::string_view field = std::string_view(location).substr(location.rfind('/') + 1);
        try {
            condition = rule({*component, pointer, field});
        } catch (const std::exception& e) {
            // A throwing rule costs the condition text but not the reference, which is still
            // queued below.
            LogWarning(file + ": " + location +
                       ": the reference's condition is not known: " + e.what());
        }
    }
    deferred_.push_back(
        {std::move(path), object, location, std::move(assign), std::move(condition)});
}

namespace {
// The is_transparent mark, together with equal_to<>, lets the table be searched with a string_view
// without building a string first.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// Two directions of one mapping: names[id] is the text whose entry in ids holds that id. A deque
// leaves existing elements in place when it grows, so references handed out by MessageName stay
// valid.
struct MessageTable {
    std::unordered_map<std::string, MessageId, StringHash, std::equal_to<>> ids;
    std::deque<std::string> names;
};
MessageTable& Messages() {
    static MessageTable t;
    return t;
}
MessageId InternSlow(std::string_view name);
}  // namespace

MessageId InternMessage(std::string_view name) {
    // Senders mostly pass the same literals: a small cache keyed by the text's address skips
    // the hash, and the compare keeps a reused address honest.
    struct Slot {
        const char* data = nullptr;
        size_t size = 0;
        MessageId id = 0;
    };
    static Slot cache[64];
    // Address 0x1048 shifted by 3 is 0x209, and its low six bits pick slot 9. Names that land on
    // the same slot overwrite one another, which costs a hash lookup but doesn't change the ids.
    Slot& slot = cache[(reinterpret_cast<uintptr_t>(name.data()) >> 3) & 63];
    if (slot.data == name.data() && slot.size == name.size() &&
        std::string_view(Messages().names[slot.id]) == name)
        return slot.id;
    MessageId id = InternSlow(name);
    slot = {name.data(), name.size(), id};
    return id;
}

namespace {
MessageId InternSlow(std::string_view name) {
    auto& t = Messages();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    // The id is the index the name is about to take, so it must be read before emplace_back. Ids
    // count up from 0 in order of first use.
    auto id = static_cast<MessageId>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

}  // namespace

const std::string& MessageName(MessageId id) {
    // at() throws std::out_of_range for an id that was not handed out.
    return Messages().names.at(id);
}

// After Finalize the list also holds inherited fields, so there is no walk up the bases. The
// pointer is good as long as the fields vector is left unchanged.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

Registry& Registry::Get() {
    static Registry r;
    return r;
}

const TypeInfo* Registry::Find(std::string_view name) {
    // The maps are filled by Finalize, so it has to run before the search.
    Finalize();
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) {
    Finalize();
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::Types() {
    Finalize();
    std::vector<const TypeInfo*> out;
    for (auto& t : types_)
        out.push_back(t.get());
    return out;
}

std::string ComponentName(std::type_index type) {
    const TypeInfo* t = Registry::Get().Find(type);
    return t ? t->name : "component";
}

// Drops other characters and lowers the rest: "Max Speed (m/s)" gives "maxspeedms". Different
// names can therefore share an anchor. The unsigned char casts matter because the character
// functions are undefined for negative values.
std::string AnchorOf(const std::string& name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<RecordDoc>& RecordDocs() {
    static std::vector<RecordDoc> docs;
    return docs;
}

std::vector<std::string> Registry::Names() {
    Finalize();
    std::vector<std::string> out;
    for (auto& t : types_)
        out.push_back(t->name);
    return out;
}

void Registry::Finalize() {
    if (finalized_) return;
    // Set before the loop, so a reflect function that looks up a type doesn't start the pass
    // again; it sees the types reflected so far.
    finalized_ = true;
    for (auto& p : pending_) {
        auto info = std::make_unique<TypeInfo>();
        info->name = p.name;
        info->type = p.type;
        p.reflect(*info);
        // A later type of the same name takes over the name lookup, though both stay in types_.
        // The raw pointers survive the move below because the TypeInfo itself stays where it was
        // allocated.
        byName_[info->name] = info.get();
        byType_.insert_or_assign(info->type, info.get());
        types_.push_back(std::move(info));
    }
    pending_.clear();
    // Bases are merged in a second pass, once the type map is complete, so a derived type may be
    // registered before its base.
    std::unordered_map<std::type_index, int> state;
    for (auto& t : types_)
        Build(*t, state);
}

// Folds a base type's fields and handlers into a derived type; the derived ones win.
void Registry::Build(TypeInfo& info, std::unordered_map<std::type_index, int>& state) {
    // 0 is unseen, 1 in progress, 2 done. A type reached again is skipped, which folds a shared
    // base once and ends a cycle of bases. The reference survives the recursion because
    // unordered_map keeps its elements in place when it grows.
    int& st = state[info.type];
    if (st != 0) return;
    st = 1;
    if (info.base != std::type_index(typeid(void))) {
        auto it = byType_.find(info.base);
        // A base that isn't registered is passed over, and the type keeps its own members.
        if (it != byType_.end()) {
            TypeInfo& base = *it->second;
            Build(base, state);
            // Starts from the base's order and replaces in place: base [speed, health] with
            // derived [health, armour] gives speed, the derived health, then armour. The base is
            // built first, so its list already includes its own ancestors.
            std::vector<FieldInfo> fields = base.fields;
            for (auto& f : info.fields) {
                auto same = std::find_if(fields.begin(), fields.end(),
                                         [&](auto& b) { return b.name == f.name; });
                if (same != fields.end())
                    *same = f;
                else
                    fields.push_back(f);
            }
            info.fields = std::move(fields);
            // Same merge, matched by message id instead of name.
            std::vector<HandlerInfo> handlers = base.handlers;
            for (auto& h : info.handlers) {
                auto same = std::find_if(handlers.begin(), handlers.end(),
                                         [&](auto& b) { return b.id == h.id; });
                if (same != handlers.end())
                    *same = h;
                else
                    handlers.push_back(h);
            }
            info.handlers = std::move(handlers);
        }
    }
    st = 2;
}

// The phrases are worded to follow "found" in the codecs' error messages.
std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

void FieldCodec<bool>::Read(bool& out, const Json& j, LoadContext& ctx) {
    // The integers 0 and 1 count as false and true; 2 or 1.0 is refused.
    if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
        out = j.get<int64_t>() == 1;
    else
        ctx.Fail("expected true or false, found " + JsonKind(j));
}

namespace {
// A number of the file as a float, refused when no float holds it.
float ToFloat(const Json& j, LoadContext& ctx) {
    double v = j.get<double>();
    // Tested as a double before the cast, since converting a value beyond float's range is
    // undefined. 1e39 is refused, while 0.1 is rounded to the nearest float.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        ctx.Fail("number out of range: " + j.dump());
    return static_cast<float>(v);
}
}  // namespace

void FieldCodec<float>::Read(float& out, const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, found " + JsonKind(j));
    out = ToFloat(j, ctx);
}

void FieldCodec<double>::Read(double& out, const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, found " + JsonKind(j));
    out = j.get<double>();
}

void FieldCodec<std::string>::Read(std::string& out, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a text, found " + JsonKind(j));
    out = j.get<std::string>();
}

namespace {
// The result holds between min and max values, so callers may index up to min without a check. A
// list of the wrong length is reported as "found a list".
std::vector<float> Floats(const Json& j, LoadContext& ctx, size_t min, size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max)
        ctx.Fail("expected a list of " + std::to_string(min) +
                 (min == max ? "" : " to " + std::to_string(max)) + " numbers, found " +
                 JsonKind(j));
    std::vector<float> v;
    for (auto& e : j) {
        if (!e.is_number()) ctx.Fail("expected numbers in the list, found " + JsonKind(e));
        v.push_back(ToFloat(e, ctx));
    }
    return v;
}
}  // namespace

void FieldCodec<Vec3>::Read(Vec3& out, const Json& j, LoadContext& ctx) {
    auto v = Floats(j, ctx, 2, 3);
    // Two numbers set z to 0 rather than keeping the field's earlier z.
    out = {v[0], v[1], v.size() > 2 ? v[2] : 0.0f};
}

void FieldCodec<Vec2>::Read(Vec2& out, const Json& j, LoadContext& ctx) {
    auto v = Floats(j, ctx, 2, 2);
    out = {v[0], v[1]};
}

void FieldCodec<Rect>::Read(Rect& out, const Json& j, LoadContext& ctx) {
    auto v = Floats(j, ctx, 4, 4);
    out = {v[0], v[1], v[2], v[3]};
}

void FieldCodec<Color>::Read(Color& out, const Json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The size test comes first, so s[0] exists and the two-digit reads below stay inside the
        // text.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        auto channel = [&](size_t at) {
            return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
        };
        // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0, with alpha 1 because there are
        // no digits for it.
        out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    // List channels are taken as they stand: not divided by 255 and not held to 0 to 1.
    auto v = Floats(j, ctx, 3, 4);
    out = {v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f};
}

void FieldCodec<ObjRef>::Read(ObjRef& out, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        out = ObjRef();
        return;
    }
    if (!j.is_string()) ctx.Fail("expected an object path, found " + JsonKind(j));
    // The callback keeps a reference to the field, so the field must stay at the same address
    // until the callback has run. Until then it holds its earlier value.
    ctx.Defer(j.get<std::string>(), [&out](GameObject* o) { out = o; });
}

Json FloatJson(float v) {
    // The browser's standard library has no float to_chars: the fewest digits that read back.
    char buf[32];
    // 0.1f widened to double would print as 0.10000000149011612; six digits give 0.1, which reads
    // back as the same float, so 0.1 is written. Nine digits are enough for every finite float.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        double back = std::strtod(buf, nullptr);
        if (static_cast<float>(back) == v) return back;
    }
    // Reached by NaN, which compares unequal even to itself.
    return static_cast<double>(v);
}

namespace {
Json Numbers(std::initializer_list<float> values) {
    Json out = Json::array();
    for (float v : values)
        out.push_back(FloatJson(v));
    return out;
}
// The bounds must match those the type's Read passes to Floats.
Json NumberList(size_t min, size_t max) {
    return {{"type", "array"},
            {"items", FieldCodec<float>::Schema()},
            {"minItems", min},
            {"maxItems", max}};
}
}  // namespace

Json FieldCodec<bool>::Write(const bool& v) {
    return v;
}
std::string FieldCodec<bool>::Name() {
    return "bool";
}
Json FieldCodec<bool>::Schema() {
    return {{"anyOf", {{{"type", "boolean"}}, {{"enum", {0, 1}}}}}};
}

Json FieldCodec<float>::Write(const float& v) {
    return FloatJson(v);
}
std::string FieldCodec<float>::Name() {
    return "number";
}
Json FieldCodec<float>::Schema() {
    double max = std::numeric_limits<float>::max();
    // The same limits that ToFloat enforces.
    return {{"type", "number"}, {"minimum", -max}, {"maximum", max}};
}

Json FieldCodec<double>::Write(const double& v) {
    return v;
}
std::string FieldCodec<double>::Name() {
    return "number";
}
Json FieldCodec<double>::Schema() {
    return {{"type", "number"}};
}

Json FieldCodec<std::string>::Write(const std::string& v) {
    return v;
}
std::string FieldCodec<std::string>::Name() {
    return "text";
}
Json FieldCodec<std::string>::Schema() {
    return {{"type", "string"}};
}

Json FieldCodec<Vec3>::Write(const Vec3& v) {
    // Writes z even when the file gave two numbers; Read takes both forms.
    return Numbers({v.x, v.y, v.z});
}
std::string FieldCodec<Vec3>::Name() {
    return "vector `[x, y]` or `[x, y, z]`";
}
Json FieldCodec<Vec3>::Schema() {
    return NumberList(2, 3);
}

Json FieldCodec<Vec2>::Write(const Vec2& v) {
    return Numbers({v.x, v.y});
}
std::string FieldCodec<Vec2>::Name() {
    return "vector `[x, y]`";
}
Json FieldCodec<Vec2>::Schema() {
    return NumberList(2, 2);
}

Json FieldCodec<Rect>::Write(const Rect& v) {
    return Numbers({v.x, v.y, v.width, v.height});
}
std::string FieldCodec<Rect>::Name() {
    return "rectangle `[x, y, width, height]`";
}
Json FieldCodec<Rect>::Schema() {
    return NumberList(4, 4);
}

Json FieldCodec<Color>::Write(const Color& v) {
    // "#rrggbb" when every channel is a whole step of 255, as colours are mostly written.
    std::string hex = "#";
    for (float c : {v.r, v.g, v.b, v.a}) {
        float steps = c * 255.0f;
        // 128/255 is step 128 and becomes "80", but 0.5 is step 127.5 and can't be written in hex
        // without changing. One such channel, or one outside 0 to 1, turns the whole colour into a
        // list.
        if (c < 0 || c > 1 || std::fabs(steps - std::round(steps)) > 1e-3f)
            return Numbers({v.r, v.g, v.b, v.a});
        static const char digits[] = "0123456789abcdef";
        int n = static_cast<int>(std::lround(steps));
        hex += digits[n / 16];
        hex += digits[n % 16];
    }
    // Full alpha is left out, as Read fills in 1 for the short form.
    if (hex.compare(7, 2, "ff") == 0) hex.resize(7);
    return hex;
}
std::string FieldCodec<Color>::Name() {
    return "colour";
}
Json FieldCodec<Color>::Schema() {
    return {{"anyOf",
             {{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}},
              NumberList(3, 4)}}};
}

Json FieldCodec<ObjRef>::Write(const ObjRef& v) {
    GameObject* o = v.get();
    // Null reads back as an empty reference, and a path goes through Defer again.
    return o ? Json(o->Path()) : Json(nullptr);
}
std::string FieldCodec<ObjRef>::Name() {
    return "object path";
}
Json FieldCodec<ObjRef>::Schema() {
    return {{"type", {"string", "null"}}};
}

}  // namespace eng
