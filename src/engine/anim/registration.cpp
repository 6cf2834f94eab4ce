/*
 * Registers Animator, Rigidbody and the two record types an Animator's lists are made of, giving
 * each field or handler a text name, a member pointer and a short description. The name and the
 * pointer are independent, so a member can be renamed in C++ while its registered name stays the
 * same.
 */
#include "engine/anim/animator.h"
#include "engine/anim/rigid_body.h"
#include "engine/reflect/registry.h"

using eng::Animator;
using eng::AnimatorState;
using eng::AnimatorTransition;
using eng::Rigidbody;

ENG_RECORD(AnimatorState) {
    r.Field("name", &AnimatorState::name, "the state's name")
        .Field("clip", &AnimatorState::clip,
               "the clip file, inside the content folder (see clip-format.md)")
        .Field("speed", &AnimatorState::speed, "the clip's speed in this state");
}
// The two conditions add up: with both `when` and `atEnd` given, the flag must be set and the clip
// must have played to its end.
ENG_RECORD(AnimatorTransition) {
    r.Field("from", &AnimatorTransition::from, "the state it leaves")
        .Field("to", &AnimatorTransition::to, "the state it enters")
        .Field("when", &AnimatorTransition::when, "the flag that must be set (empty: none)")
        .Field("atEnd", &AnimatorTransition::atEnd, "whether the clip must first play to its end");
}
// SetTrigger, ResetTrigger and Play each take one text, which a ClipEvent can carry as its
// argument; SetBool takes two arguments and is not registered.
ENG_COMPONENT(Animator) {
    t.Doc(
        "Plays clips on its object as a small state machine (see clip-format.md): flags set by "
        "`SetTrigger` open transitions; it enters its first state at its first frame.");
    t.Field("parameters", &Animator::parameters, "the names of its flags")
        .Field("states", &Animator::states, "the states; the first is entered first")
        .Field("transitions", &Animator::transitions, "the ways between states, looked at in order")
        .Field("speed", &Animator::speed, "how fast time runs for it (0 stops it, events included)")
        .Handler("SetTrigger", &Animator::SetTrigger, "sets the flag")
        .Handler("ResetTrigger", &Animator::ResetTrigger, "clears the flag")
        .Handler("Play", &Animator::Play, "enters that state at its start");
}
// The acceleration waiting for the next physics step is private and not registered, unlike the
// velocity it will change.
ENG_COMPONENT(Rigidbody) {
    t.Doc("Moves its object by simple physics: gravity, drag and forces, at each physics step.");
    t.Field("mass", &Rigidbody::mass, "its mass")
        .Field("useGravity", &Rigidbody::useGravity, "whether gravity pulls it")
        .Field("isKinematic", &Rigidbody::isKinematic, "whether physics leaves it alone")
        .Field("drag", &Rigidbody::drag, "how fast it slows")
        .Field("velocity", &Rigidbody::velocity, "its speed now, in world units a second");
}

namespace eng::detail {
// Referenced by the world so the linker keeps these registrations.
int animLinked = 0;
}  // namespace eng::detail
