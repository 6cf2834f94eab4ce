#pragma once

#include <string>

#include "engine/scene/game_object.h"

namespace game {

// What the back key does on this object while it is shown, on a platform whose back key steps
// back (the desktop window and the browser): the full-screen ad closes first, then the shown
// back step of the highest `order` (the last in the hierarchy among equals) acts, once per
// key release. Overlays carry high orders, a view's back arrow a middle one, the wall's way
// out and the title's quit question the lowest. The act is `callFunction` sent to
// `callObject` (default: this object), or, with no function, a tap on the object (its press
// and its release), so that it does what tapping it does. On Android and the editor on Windows the
// screens' own back key rule stands instead (BackKeyReleasedFor).
class BackStep : public eng::Component {
  public:
    int32_t order = 0;
    eng::ObjRef callObject;
    std::string callFunction;

    void Update() override;
    // Acts only on the back key, which is input.
    double NextStepDue() const override;
    void Act();
};

// Whether the back key steps back on this platform (rather than the phone's own rule).
bool BackKeyStepsBack(const eng::World& world);
// The back key's one step, as the key release in this frame makes it: true when something
// took it.
bool StepBack(eng::World& world);

}  // namespace game
