/*
 * Guards views against stray taps and turns swipes into arrow taps. HoldTapsOnOpen acts once per
 * opening, while SwipeTurns looks for a finished swipe in each update and passes it to an arrow as
 * a release.
 */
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
        // Climbs from the pressed object through its parents, so a swipe begun on anything inside
        // the wall counts. If the pressed object is gone, the swipe is dropped.
        for (eng::GameObject* o = swipe->pressed.get(); o && !onWall; o = o->parent())
            onWall = o == &gameObject();
        if (!onWall) return;
    }
    eng::GameObject* arrow = swipe->direction < 0 ? toRight.get() : toLeft.get();
    // A hidden or unset arrow means no turn, just as it could not be tapped.
    if (arrow && arrow->activeInHierarchy()) world().SendMessage(arrow, "OnTapRelease");
}

double SwipeTurns::NextStepDue() const {
    return eng::kIdle;
}

}  // namespace game

using game::HoldTapsOnOpen;
using game::SwipeTurns;

ENG_COMPONENT(HoldTapsOnOpen) {
    t.Doc(
        "On a view: when it opens, presses are held back for a moment, so that the second tap "
        "of a double tap, or a tap still aimed at what opened it, does not act on it. The view "
        "manager gives one to every view.");
}
ENG_COMPONENT(SwipeTurns) {
    t.Doc(
        "On a wall: a sideways swipe that begins on the wall turns to the next wall as its "
        "arrows do; the finger going left brings in the wall on the right.");
    t.Field("toLeft", &SwipeTurns::toLeft, "the arrow a swipe to the right taps")
        .Field("toRight", &SwipeTurns::toRight, "the arrow a swipe to the left taps");
}
