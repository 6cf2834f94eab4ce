/*
 * Turns a clip's JSON into an AnimationClip, and tells what value a curve has at a time and when a
 * clip next changes. Load reads and parses the text and passes it to FromJson, which hands each
 * list entry to ReadCurve or ReadEvent. They share one LoadContext: a Reader moves its location to
 * the member being read, so a check made right after reports that place. Sample and NextChange
 * rely on the key and event order that loading establishes.
 */
#include "engine/anim/clip.h"

#include "engine/platform/content_file.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace eng {

namespace {

// The index found here is cast straight to ClipProperty, so the order must match the enum: "scale"
// is at 2, as is ClipProperty::Scale.
const char* const kPropertyNames[] = {"position", "rotation", "scale", "active"};
const char* const kModeNames[] = {"absolute", "motion"};

template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& s) {
    for (size_t i = 0; i < N; ++i)
        if (s == names[i]) return static_cast<int>(i);
    return -1;
}

// Reads one member of a JSON object with the location kept for error messages.
class Reader {
  public:
    Reader(LoadContext& ctx, const Json& j, std::string base)
        : ctx_(ctx), j_(j), base_(std::move(base)) {
        ctx_.location = base_;
        if (!j_.is_object()) ctx_.Fail("expected an object, found " + JsonKind(j_));
    }
    // A misspelt optional field would otherwise be passed over and its default used, so an unknown
    // name is an error.
    void Only(std::initializer_list<const char*> known) {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (std::none_of(known.begin(), known.end(),
                             [&](const char* k) { return it.key() == k; })) {
                ctx_.location = base_ + "/" + it.key();
                ctx_.Fail("unknown field \"" + it.key() + "\"");
            }
    }
    bool Has(const char* key) const { return j_.contains(key); }
    // Leaves the location on the member, so a caller's own Fail after it names that member; a
    // missing one is reported at the enclosing object.
    const Json& At(const char* key) {
        ctx_.location = base_ + "/" + key;
        if (!j_.contains(key)) {
            ctx_.location = base_;
            ctx_.Fail(std::string("missing field \"") + key + "\"");
        }
        return j_.at(key);
    }
    double Time(const char* key) {
        const Json& v = At(key);
        if (!v.is_number()) ctx_.Fail("expected a number, found " + JsonKind(v));
        double t = v.get<double>();
        if (!std::isfinite(t) || t < 0) ctx_.Fail("expected a time of 0 or more seconds");
        return t;
    }
    std::string Text(const char* key) {
        const Json& v = At(key);
        if (!v.is_string()) ctx_.Fail("expected a text, found " + JsonKind(v));
        return v.get<std::string>();
    }
    std::string Where(const char* key) const { return base_ + "/" + key; }
    LoadContext& ctx() { return ctx_; }

  private:
    LoadContext& ctx_;
    const Json& j_;
    std::string base_;
};

ClipCurve ReadCurve(LoadContext& ctx, const Json& j, const std::string& where) {
    Reader r(ctx, j, where);
    r.Only({"path", "property", "mode", "keys"});
    ClipCurve c;
    if (r.Has("path")) c.path = r.Text("path");
    int prop = IndexOf(kPropertyNames, r.Text("property"));
    if (prop < 0) ctx.Fail("unknown property (position, rotation, scale or active)");
    c.property = static_cast<ClipProperty>(prop);
    if (r.Has("mode")) {
        int mode = IndexOf(kModeNames, r.Text("mode"));
        if (mode < 0) ctx.Fail("unknown mode (absolute or motion)");
        c.mode = static_cast<CurveMode>(mode);
        if (c.mode == CurveMode::Motion && c.property != ClipProperty::Position &&
            c.property != ClipProperty::Rotation)
            ctx.Fail("only position and rotation curves can be motion curves");
    }
    const Json& keys = r.At("keys");
    if (!keys.is_array() || keys.empty()) ctx.Fail("expected a list of at least one key");
    for (size_t i = 0; i < keys.size(); ++i) {
        Reader k(ctx, keys[i], r.Where("keys") + "/" + std::to_string(i));
        k.Only({"time", "value"});
        ClipKey key;
        key.time = k.Time("time");
        const Json& v = k.At("value");
        if (c.property == ClipProperty::Active) {
            bool on = false;
            ReadField(on, v, ctx);
            key.value.x = on ? 1.0f : 0.0f;
        } else {
            ReadField(key.value, v, ctx);
        }
        // Equal times are refused too: 0.5 after 0.5 fails. The binary search in Sample needs this
        // order.
        if (!c.keys.empty() && key.time <= c.keys.back().time)
            ctx.Fail("key times must increase along the list");
        c.keys.push_back(key);
    }
    return c;
}

ClipEvent ReadEvent(LoadContext& ctx, const Json& j, const std::string& where) {
    Reader r(ctx, j, where);
    r.Only({"time", "function", "path", "int", "string"});
    ClipEvent e;
    e.time = r.Time("time");
    e.function = r.Text("function");
    if (e.function.empty()) ctx.Fail("the function name is empty");
    if (r.Has("path")) e.path = r.Text("path");
    if (r.Has("int") && r.Has("string")) ctx.Fail("an event takes at most one argument");
    if (r.Has("int")) {
        int32_t v = 0;
        ReadField(v, r.At("int"), ctx);
        e.arg = v;
    } else if (r.Has("string")) {
        e.arg = r.Text("string");
    }
    return e;
}

}  // namespace

// Holds the first value before the first key and the last value after the last. In between, with
// keys x = 0 at 1 s and x = 4 at 3 s, time 1.5 gives k = 0.25 and x = 1; an Active curve keeps the
// earlier key's value until the next key's time.
Vec3 ClipCurve::Sample(double t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](double v, const ClipKey& k) { return v < k.time; });
    auto prev = next - 1;
    if (property == ClipProperty::Active) return prev->value;
    float k = static_cast<float>((t - prev->time) / (next->time - prev->time));
    return prev->value + (next->value - prev->value) * k;
}

double AnimationClip::NextChange(double t, double slack) const {
    double at = length;
    for (auto& c : curves)
        for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
            const ClipKey& a = c.keys[i];
            const ClipKey& b = c.keys[i + 1];
            if (b.time <= t + slack || a.value == b.value) continue;
            at = std::min(at, c.property == ClipProperty::Active ? b.time : std::max(t, a.time));
            break;
        }
    for (auto& e : events)
        if (e.time > t + slack) {
            at = std::min(at, e.time);
            break;
        }
    // Past the clip's end the length lies behind t, so the result is held at t.
    return std::max(at, t);
}

AnimationClip AnimationClip::FromJson(const Json& j, const std::string& source) {
    LoadContext ctx;
    ctx.file = source;
    Reader r(ctx, j, "");
    r.Only({"length", "loop", "curves", "events", "comment"});
    AnimationClip clip;
    clip.name = source;
    if (r.Has("loop")) ReadField(clip.loop, r.At("loop"), ctx);
    double last = 0;
    if (r.Has("curves")) {
        const Json& curves = r.At("curves");
        if (!curves.is_array()) ctx.Fail("expected a list, found " + JsonKind(curves));
        for (size_t i = 0; i < curves.size(); ++i) {
            clip.curves.push_back(ReadCurve(ctx, curves[i], "/curves/" + std::to_string(i)));
            last = std::max(last, clip.curves.back().keys.back().time);
        }
    }
    if (r.Has("events")) {
        const Json& events = r.At("events");
        if (!events.is_array()) ctx.Fail("expected a list, found " + JsonKind(events));
        for (size_t i = 0; i < events.size(); ++i) {
            clip.events.push_back(ReadEvent(ctx, events[i], "/events/" + std::to_string(i)));
            last = std::max(last, clip.events.back().time);
        }
        // Events may be listed in any order, unlike keys; the stable sort keeps those at the same
        // time in file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    clip.length = last;
    if (r.Has("length")) {
        clip.length = r.Time("length");
        // A given length may add a hold at the end but not cut content: with a last key at 1.5, a
        // length of 2 is accepted and 1 fails.
        if (clip.length < last) ctx.Fail("the length ends before the last key or event");
    }
    // A single key at 0 gives length 0, which leaves a loop no time to go round. The location is
    // set by hand because the last member read may be another one.
    if (clip.loop && clip.length <= 0) {
        ctx.location = "/loop";
        ctx.Fail("a looping clip needs a length above 0");
    }
    return clip;
}

AnimationClip AnimationClip::Load(const std::filesystem::path& contentDir,
                                  const std::string& file) {
    std::string text, error;
    if (!ReadContentFile(contentDir, file, FileCaps::kClip, text, error))
        throw SceneError(file + ": cannot read the clip file: " + error);
    Json j = ParseContentJson(text, file);
    // The JSON library's own errors do not name the clip file, so they are rethrown as the
    // SceneError the header promises.
    try {
        return FromJson(j, file);
    } catch (const Json::exception& e) {
        throw SceneError(file + ": " + e.what());
    }
}

}  // namespace eng
