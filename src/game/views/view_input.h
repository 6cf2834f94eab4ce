#pragma once

#include "engine/scene/game_object.h"

namespace game {

// On each view: when it opens, presses are held back for a moment (World::kTapHold), so
// the second tap of a double tap, or a tap still aimed at the dial that opened it, does not
// act on it. The view manager gives one to every view.
class HoldTapsOnOpen : public eng::Component {
  public:
    void OnEnable() override;
};

// On a wall: a sideways swipe turns to the next wall as its arrows do. The finger going left
// brings in the wall on the right (`toRight`), going right the one on the left (`toLeft`), as
// a phone's pages turn. Only a swipe that began on the wall itself counts (not one on an
// overlay or the inventory), so close-ups and panels, which have none, ignore swipes.
class SwipeTurns : public eng::Component {
  public:
    eng::ObjRef toLeft;
    eng::ObjRef toRight;

    void Update() override;
    // Acts only on a swipe, which is input.
    double NextStepDue() const override;
};

}  // namespace game
