#include "game/views/view_input.h"

#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace game {

void HoldTapsOnOpen::OnEnable() {
    world().HoldTaps(eng::World::kTapHold);
}

void SwipeTurns::Update() {
    auto swipe = world().SwipedThisFrame();
    if (!swipe) return;
    if (swipe->onCollider) {
        bool onWall = false;
        for (eng::GameObject* o = swipe->pressed.get(); o && !onWall; o = o->parent())
            onWall = o == &gameObject();
        if (!onWall) return;
    }
    eng::GameObject* arrow = swipe->direction < 0 ? toRight.get() : toLeft.get();
    if (arrow && arrow->activeInHierarchy()) world().SendMessage(arrow, "OnTapRelease");
}

double SwipeTurns::NextStepDue() const {
    return eng::kIdle;
}

}  // namespace game

using game::HoldTapsOnOpen;
using game::SwipeTurns;

ENG_COMPONENT(HoldTapsOnOpen) {}
ENG_COMPONENT(SwipeTurns) {
    t.Field("toLeft", &SwipeTurns::toLeft).Field("toRight", &SwipeTurns::toRight);
}
