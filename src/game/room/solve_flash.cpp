/*
 * Plays the "Flash" state on the object kept in the static `obj`, which `Awake` sets and the
 * static reset clears.
 */
#include "game/room/solve_flash.h"

#include "engine/anim/animator.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace game {

ENG_STATIC_RESET(SolveFlash) {
    SolveFlash::obj = eng::ObjRef();
}

void SolveFlash::Awake() {
    obj = &gameObject();
}

void SolveFlash::Flash() {
    eng::GameObject* o = obj.get();
    // Having no flash object is a normal case and stays silent; an object without an Animator is
    // logged.
    if (!o) return;
    auto* anim = o->GetComponent<eng::Animator>();
    if (!anim) {
        eng::LogError("SolveFlash on " + o->Path() + ": no Animator to play \"" + kState + "\"");
        return;
    }
    // Activated before `Play`, so the state is entered on an active object.
    o->SetActive(true);
    anim->Play(kState);
}

}  // namespace game

using game::SolveFlash;

ENG_COMPONENT(SolveFlash) {
    t.Doc(
        "The glow of a solve: when any panel is solved or a lock opens, its object's animator "
        "plays the state \"Flash\". One object serves the whole scene; without one no flash "
        "shows.");
}
