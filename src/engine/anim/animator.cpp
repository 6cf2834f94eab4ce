/*
 * Plays animation clips as a state machine: Awake checks the set-up and loads a clip for each
 * state, then Update moves the current clip forward and takes a transition that is ready. Enter
 * starts a state for Play and for transitions alike, while Advance steps through it by
 * ApplyMotion, ApplyAbsolute and FireEvents, in that order. An event handler may call Play in the
 * middle of a step, so Enter counts up entries_ and its callers compare the count to notice that
 * the state changed under them. NextStepDue tells how long Update can wait.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/motion.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace eng {

namespace {
// A frame longer than this many cycles of a looping clip plays only that many; the rest of
// the time is dropped rather than stalling the frame.
constexpr int kMaxCyclesPerFrame = 64;
// Frame times add up with rounding errors; a key time reached within this is reached, so an
// event at 0.25 s fires at frame 15 of a 60 Hz run and not one frame later.
constexpr double kTimeSlack = 1e-9;
}  // namespace

void Animator::Awake() {
    std::string where = "Animator on " + gameObject().Path();
    if (states.empty()) throw SceneError(where + ": no states");
    loaded_.clear();
    for (auto& s : states) {
        if (s.name.empty()) throw SceneError(where + ": a state has no name");
        if (std::count_if(states.begin(), states.end(),
                          [&](const AnimatorState& o) { return o.name == s.name; }) > 1)
            throw SceneError(where + ": two states are named \"" + s.name + "\"");
        if (s.speed < 0)
            throw SceneError(where + ": state \"" + s.name + "\" has a negative speed");
        // loaded_ runs parallel to states, so an index from Find serves for both.
        loaded_.push_back({s, AnimationClip::Load(world().contentDir(), s.clip)});
    }
    for (auto& t : transitions) {
        if (Find(t.from) < 0 || Find(t.to) < 0)
            throw SceneError(where + ": a transition names an unknown state (\"" + t.from +
                             "\" to \"" + t.to + "\")");
        if (!t.when.empty() && !Known(t.when))
            throw SceneError(where + ": a transition reads the undeclared parameter \"" + t.when +
                             "\"");
        // Such a transition would be ready the moment its state is entered, so it is refused here.
        if (t.when.empty() && !t.atEnd)
            throw SceneError(where + ": the transition from \"" + t.from +
                             "\" has neither a parameter nor atEnd");
    }
    // Set last, since Update, Play and NextStepDue take it to mean that each state has its clip in
    // loaded_.
    ready_ = true;
}

int Animator::Find(const std::string& state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

bool Animator::Known(const std::string& param) const {
    if (std::find(parameters.begin(), parameters.end(), param) != parameters.end()) return true;
    // insert reports whether the name is new, so a parameter polled every frame is warned about
    // once.
    if (warned_.insert(param).second)
        LogWarning("Animator on " + gameObject().Path() + ": parameter \"" + param +
                   "\" does not exist");
    return false;
}

void Animator::SetTrigger(const std::string& name) {
    SetBool(name, true);
}

void Animator::ResetTrigger(const std::string& name) {
    SetBool(name, false);
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Known(name)) flags_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
    if (!Known(name)) return false;
    auto it = flags_.find(name);
    return it != flags_.end() && it->second;
}

void Animator::Play(const std::string& state) {
    int i = Find(state);
    if (i < 0)
        throw std::invalid_argument("Animator on " + gameObject().Path() + ": no state \"" + state +
                                    "\"");
    // Until Awake has succeeded there is no clip to enter, so only the name is checked.
    if (ready_) Enter(i);
}

const std::string& Animator::CurrentState() const {
    // A reference is returned, so the empty name given before the first state must outlive the
    // call.
    static const std::string none;
    return current_ < 0 ? none : states[static_cast<size_t>(current_)].name;
}

void Animator::Update() {
    if (!ready_) return;
    unsigned entries = entries_;
    if (current_ < 0) {
        Enter(0);
        // Enter(0) adds one to entries_ itself; a different count means an event at time 0 has
        // already entered another state, which starts advancing at the next Update.
        if (entries_ != entries + 1 || !IsActiveAndEnabled()) return;
        entries = entries_;
    }
    const Loaded& l = loaded_[static_cast<size_t>(current_)];
    Advance(world().DeltaTime() * speed * l.state.speed);
    if (entries_ != entries || !IsActiveAndEnabled()) return;
    TakeTransition();
}

void Animator::Enter(int state) {
    current_ = state;
    time_ = 0;
    ++entries_;
    const AnimationClip& clip = loaded_[static_cast<size_t>(state)].clip;
    // Advance returns early for a clip without length and would never mark its end, so atEnd
    // transitions depend on this. It is set before FireEvents because a handler may enter another
    // state, whose ended_ must stay.
    ended_ = !clip.loop && clip.length <= 0;
    ApplyAbsolute(0);
    FireEvents(0, 0, true);
}

void Animator::Advance(double dt) {
    if (dt <= 0) return;
    const AnimationClip& clip = loaded_[static_cast<size_t>(current_)].clip;
    unsigned entries = entries_;
    if (!clip.loop) {
        if (time_ >= clip.length) return;
        double to = time_ + dt;
        if (to + kTimeSlack >= clip.length) to = clip.length;
        // time_ and ended_ are final before the events go out; writing them afterwards would spoil
        // the state a handler may have entered.
        double from = std::exchange(time_, to);
        if (to >= clip.length) ended_ = true;
        ApplyMotion(from, to);
        ApplyAbsolute(to);
        FireEvents(from, to, false);
        return;
    }
    double remaining = dt;
    for (int cycle = 0; remaining > 0 && cycle < kMaxCyclesPerFrame; ++cycle) {
        double left = clip.length - time_;
        // Each pass stops at the clip's end, so no motion or event is skipped over. With length 1,
        // time_ 0.9 and dt 0.3, the first pass plays 0.9 to 1 and wraps, and the second plays 0 to
        // 0.2.
        bool wraps = remaining + kTimeSlack >= left;
        double step = wraps ? left : remaining;
        double from = time_, to = wraps ? clip.length : time_ + step;
        remaining = std::max(0.0, remaining - step);
        time_ = to;
        ApplyMotion(from, to);
        ApplyAbsolute(to);
        if (!FireEvents(from, to, false)) return;
        if (wraps) {
            // For a looping clip this means that one cycle is complete; it stays set until the
            // next Enter, so an atEnd transition can leave a loop.
            ended_ = true;
            time_ = 0;
            ApplyAbsolute(0);
            if (!FireEvents(0, 0, true)) return;
        }
        if (entries_ != entries) return;
    }
}

void Animator::ApplyAbsolute(double t) {
    const AnimationClip& clip = loaded_[static_cast<size_t>(current_)].clip;
    // Only a value that changes makes a new frame to draw: a clip that holds still between its
    // keys (a blink, a pause in a loop) costs no drawing. SetActive marks its own change.
    bool changed = false;
    auto set = [&](Vec3& field, const Vec3& v) {
        if (field == v) return;
        field = v;
        changed = true;
    };
    for (auto& c : clip.curves) {
        if (c.mode != CurveMode::Absolute) continue;
        GameObject* o = c.path.empty() ? &gameObject() : gameObject().FindPath(c.path);
        if (!o) {
            // The prefix keeps object paths apart from the parameter names that Known puts in the
            // same set.
            if (warned_.insert("path:" + c.path).second)
                LogWarning("Animator on " + gameObject().Path() + ": clip " + clip.name +
                           " animates the missing object \"" + c.path + "\"");
            continue;
        }
        Vec3 v = c.Sample(t + kTimeSlack);
        switch (c.property) {
            case ClipProperty::Position:
                set(o->transform.localPosition, v);
                break;
            case ClipProperty::Rotation:
                set(o->transform.localEulerAngles, v);
                break;
            case ClipProperty::Scale:
                set(o->transform.localScale, v);
                break;
            case ClipProperty::Active:
                if (o->activeSelf() != (v.x >= 0.5f)) o->SetActive(v.x >= 0.5f);
                break;
        }
    }
    if (changed) world().MarkDirty();
}

void Animator::ApplyMotion(double from, double to) {
    const AnimationClip& clip = loaded_[static_cast<size_t>(current_)].clip;
    for (auto& c : clip.curves) {
        if (c.mode != CurveMode::Motion) continue;
        GameObject* o = c.path.empty() ? &gameObject() : gameObject().FindPath(c.path);
        if (!o) continue;
        // Motion curves add the difference between two samples to where the object is, so movement
        // carries on across loops. For a straight curve from 0 to 2 over 1 s, playing 0.9 to 1 and
        // then 0 to 0.2 adds 0.2 and 0.4.
        Vec3 d = c.Sample(to) - c.Sample(from);
        if (d == Vec3{}) continue;
        world().MarkDirty();
        if (c.property == ClipProperty::Position)
            o->transform.localPosition = o->transform.localPosition + TurnByOwnRotation(*o, d);
        else
            o->transform.localEulerAngles = o->transform.localEulerAngles + d;
    }
}

// Sends the events after `from` up to and including `to`; fromIncluded also takes those at `from`,
// for a clip that starts or wraps. Returns false when a handler entered a state or switched this
// animator off, and the caller must then stop its step.
bool Animator::FireEvents(double from, double to, bool fromIncluded) {
    const AnimationClip& clip = loaded_[static_cast<size_t>(current_)].clip;
    unsigned entries = entries_;
    for (auto& e : clip.events) {
        // Leaving the loop here relies on the events being in time order. The slack is used at
        // both ends, so an event at 0.25 fires in a step ending a rounding error short of it and
        // is passed over by the step that starts there.
        if (e.time > to + kTimeSlack) break;
        if (fromIncluded ? e.time < from - kTimeSlack : e.time <= from + kTimeSlack) continue;
        GameObject* target = e.path.empty() ? &gameObject() : gameObject().FindPath(e.path);
        if (!target) {
            LogError("Animator on " + gameObject().Path() + ": event " + e.function + " of clip " +
                     clip.name + " names the missing object \"" + e.path + "\"");
            continue;
        }
        world().SendMessage(target, e.function, e.arg);
        if (entries_ != entries || !IsActiveAndEnabled()) return false;
    }
    return true;
}

const AnimatorTransition* Animator::ReadyTransition() const {
    const std::string& here = states[static_cast<size_t>(current_)].name;
    // The first match wins, so the order of the list is the priority.
    for (auto& t : transitions) {
        if (t.from != here) continue;
        if (!t.when.empty() && !GetBool(t.when)) continue;
        if (t.atEnd && !ended_) continue;
        return &t;
    }
    return nullptr;
}

void Animator::TakeTransition() {
    if (const AnimatorTransition* t = ReadyTransition()) Enter(Find(t->to));
}

double Animator::NextStepDue() const {
    if (!ready_) return kIdle;
    // Checked before the speed, since Update takes a ready transition even while the clip stands
    // still.
    if (current_ < 0 || ReadyTransition()) return 0;
    const Loaded& l = loaded_[static_cast<size_t>(current_)];
    double rate = static_cast<double>(speed) * l.state.speed;
    if (!(rate > 0)) return kIdle;
    if (!l.clip.loop && time_ >= l.clip.length) return kIdle;
    // Turns clip time into world time: at rate 2, a change at 0.5 seen from 0.3 is due in 0.1 s.
    return (l.clip.NextChange(time_, kTimeSlack) - time_) / rate;
}

}  // namespace eng
