/*
 * Describes the animator, its states and transitions, and the rigid body to the reflection
 * registry by tying text names to member pointers. The strings are separate from the C++ names, so
 * renaming a member leaves its registered name as it was.
 */
#include "engine/anim/animator.h"
#include "engine/anim/rigid_body.h"
#include "engine/reflect/registry.h"

using eng::Animator;
using eng::AnimatorState;
using eng::AnimatorTransition;
using eng::Rigidbody;

ENG_RECORD(AnimatorState) {
    r.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed);
}
ENG_RECORD(AnimatorTransition) {
    r.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("when", &AnimatorTransition::when)
        .Field("atEnd", &AnimatorTransition::atEnd);
}
// Each handler takes one text, which fits the single argument a clip event can carry. SetBool
// needs two values and is not registered.
ENG_COMPONENT(Animator) {
    t.Field("parameters", &Animator::parameters)
        .Field("states", &Animator::states)
        .Field("transitions", &Animator::transitions)
        .Field("speed", &Animator::speed)
        .Handler("SetTrigger", &Animator::SetTrigger)
        .Handler("ResetTrigger", &Animator::ResetTrigger)
        .Handler("Play", &Animator::Play);
}
ENG_COMPONENT(Rigidbody) {
    t.Field("mass", &Rigidbody::mass)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("drag", &Rigidbody::drag)
        .Field("velocity", &Rigidbody::velocity);
}

namespace eng::detail {
// Referenced by the world so the linker keeps these registrations.
int animLinked = 0;
}  // namespace eng::detail
