#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/time/sequence.h"

namespace game {

// A button that shows its pressed look `spriteON` for 0.1 s after a tap release. Derived
// buttons override OnTapRelease (and OnEnable where they need to) and reuse InitButton,
// ButtonPress and ButtonUp; their registration names the base with t.Base<PushButton>(), so
// the fields and the "OnTapRelease" handler come along and dispatch to the override.
class PushButton : public eng::Component {
  public:
    eng::ObjRef spriteON;
    bool isPress = false;

    void OnEnable() override;
    virtual void OnTapRelease();
    // Up: `spriteON` hidden, `isPress` false.
    virtual void InitButton();
    // Down, then ButtonUp as a timed sequence on this component.
    virtual void ButtonPress();
    // Waits 0.1 s, then InitButton.
    virtual eng::Sequence ButtonUp();
};

// A view mover with the pressed look: the tap shows `spriteON`, and 0.1 s later the move
// happens. Taps while it is down are ignored.
class FrameMover_WithPushSprite : public PushButton {
  public:
    eng::ObjRef nextFrame;
    eng::CompRef<eng::AudioSource> soundMove;
    eng::ObjRef parent;

    void Awake() override;
    void OnTapRelease() override;
    eng::Sequence ButtonUp() override;

  private:
    void NoNextFrame() const;
};

}  // namespace game
