#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/scene/game_object.h"

namespace eng {

// One state of an animator: a clip played at a speed.
struct AnimatorState {
    std::string name;
    std::string clip;  // file under the content folder
    float speed = 1;
};

// A way from one state to another: taken when the flag `when` is set (if named) and, with
// `atEnd`, once the clip has played to its end (one cycle for a looping clip).
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string when;
    bool atEnd = false;
};

// Plays clips on its object as a small state machine. Parameters are flags: SetTrigger sets
// one and it stays set until ResetTrigger, because transitions read flags without clearing
// them; a state graph takes each trigger once by having no way back. The machine enters its
// first state at its first frame, advances by frame time times `speed` (0 stops it, events
// included) and keeps its state and flags while its object is inactive.
class Animator : public Component {
  public:
    std::vector<std::string> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    float speed = 1;

    void Awake() override;
    void Update() override;
    // Idle once its clip holds still, ends or stops, until a flag opens a way out.
    double NextStepDue() const override;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Enters a state at its start, now.
    void Play(const std::string& state);

    const std::string& CurrentState() const;
    double StateTime() const { return time_; }

  private:
    struct Loaded {
        AnimatorState state;
        AnimationClip clip;
    };
    int Find(const std::string& state) const;
    bool Known(const std::string& param) const;
    void Enter(int state);
    void Advance(double dt);
    void ApplyAbsolute(double t);
    void ApplyMotion(double from, double to);
    // Fires the events in (from, to], or [from, to] when `fromIncluded`; false when a handler
    // changed the state or deactivated the object, so the caller stops.
    bool FireEvents(double from, double to, bool fromIncluded);
    void TakeTransition();
    const AnimatorTransition* ReadyTransition() const;

    std::vector<Loaded> loaded_;
    std::map<std::string, bool> flags_;
    mutable std::set<std::string> warned_;
    int current_ = -1;
    double time_ = 0;
    bool ended_ = false;  // the clip reached its end once in this state
    unsigned entries_ = 0;
    bool ready_ = false;
};

}  // namespace eng
