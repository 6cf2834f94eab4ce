#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/time/sequence.h"
#include "game/core/settings.h"
#include "game/items/set_item.h"
#include "game/views/frame_manager.h"
#include "game/views/push_button.h"

namespace game {

// The projector switch: takes its item first, then one tap turns it to its second position
// and 0.8 s later opens `animFrame`.
class ProjectorSwitch : public ItemUseTarget {
  public:
    eng::ObjRef spSetSwitch1;
    eng::ObjRef spSetSwitch2;
    eng::CompRef<eng::AudioSource> soundChange;
    eng::ObjRef animFrame;

    ProjectorSwitch() : ItemUseTarget(Form::None) {}
    void OnEnable() override;
    void OnTapRelease() override;
    // Shows the switch picture that fits the progress (none before the item is set).
    virtual void SetEnable();

  private:
    eng::Sequence Tap();
};

// The turtle: its item shows in two steps 0.5 s apart once set; afterwards it leads on.
class SetTurtle : public ItemUseTarget {
  public:
    eng::CompRef<eng::AudioSource> soundSet2;
    eng::ObjRef spSet2;

    SetTurtle() : ItemUseTarget(Form::None) {}
    void OnEnable() override;
    void OnTapRelease() override;
    virtual void SetEnable();

  private:
    eng::Sequence Tap();
};

// The fire: lit with its item, which also records "isFire"; moves like the synchronous
// item-use target.
class DanroFire : public SetItem_FrameMoveSync {
  protected:
    void Record() override;
};

// The lamp switch: presses while the lamp is off; the first press with the lamp set turns
// it on and tells `objLamp` to show itself.
class LampSwitch : public PushButton {
  public:
    eng::ObjRef objLamp;
    eng::CompRef<eng::AudioSource> _sound;

    void OnTapRelease() override;
};

// The car's button: with the battery in, the first press lights the display `ekisyou`
// 0.1 s later; without it the button only clicks.
class CarPushButton : public PushButton {
  public:
    eng::ObjRef ekisyou;

    void OnEnable() override;
    void OnTapRelease() override;

  private:
    eng::Sequence LightDisplay();
};

// The lower fridge's button: the conditional view mover with its optional value change.
class ReizoDButton : public FrameMoverReq {};

// A view mover with a second condition that takes precedence over the first.
class FrameMoverReq_Board : public FrameMoverReq {
  public:
    std::vector<clsRequirement> requirement2;
    eng::ObjRef nextFrame2;
    eng::CompRef<eng::AudioSource> soundMove2;

    void OnTapRelease() override;
};

// Follows `target` sideways: every frame takes its world x and keeps its own y and z.
class moveShadow : public eng::Component {
  public:
    eng::ObjRef target;
    void Update() override;
    // Idle while it stands under its target.
    double NextStepDue() const override;
};

}  // namespace game
