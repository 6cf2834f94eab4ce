#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/time/sequence.h"
#include "game/views/push_button.h"

namespace game {

// The battery switch of the three wheels: once the battery is in, the first press sets the
// wheels turning to their end angles, once per game; without it the switch only clicks.
class WheelRotate : public PushButton {
  public:
    std::vector<eng::ObjRef> wheels;

    void OnEnable() override;
    void OnTapRelease() override;
    virtual void RotateWheels();

  private:
    eng::Sequence Press();
};

// An eight-position dial: each tap turns it one eighth (to -45 x `idx` degrees) in 0.3 s and
// stores the position under `_name` + "_Num" at the start of the turn.
class WheelRotete : public eng::Component {
  public:
    std::string _name;
    int32_t idx = 0;
    bool isRotating = false;

    void OnEnable() override;
    virtual void OnTapRelease();
    virtual void SetRotate();
    virtual void OnCompleteHandler();
};

// A display that shows at most one of its objects.
class clockPanel : public eng::Component {
  public:
    std::vector<eng::ObjRef> objs;

    void OnEnable() override;
    virtual void hideAll();
    virtual void ButtonPress(int32_t no);
};

// The red button: records its press under "isPushClockButton", shows the pressed look for
// 0.1 s and moves on to `nextFrame`.
class PushClockRedButton : public FrameMover_WithPushSprite {
  public:
    void OnTapRelease() override;
};

}  // namespace game
