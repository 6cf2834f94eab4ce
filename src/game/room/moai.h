#pragma once

#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/time/sequence.h"

namespace game {

// The walking statue. It appears beyond the left edge of `cam`'s picture; its clips walk it,
// and this component turns it at the middle, beyond the right edge and at the middle again
// (each once, read from the animator's flags), throws it upward when it explodes, and hands
// over to `moai2` 5 s after it has risen above 1500.
class MoaiController : public eng::Component {
  public:
    eng::ObjRef snd;
    eng::ObjRef bomb;
    eng::ObjRef moai2;
    eng::CompRef<eng::Camera> cam;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    // Idle while its position calls for no turn and no hand-over.
    double NextStepDue() const override;

    virtual void FootR() {}
    virtual void FootL() {}
    virtual void WalkBegin();
    virtual void WaveHandEnd();
    virtual void StopAnimator();
    virtual void Rotate90();
    virtual void Explode();
    virtual void PlaySound(const std::string& mySound);
    // The world point of a viewport corner (x, y are 0 or 1) at the statue's distance from
    // the camera, moved `offset` along x, at the statue's own height and depth.
    eng::Vec3 GetMoaiPositon(float x, float y, float offset) const;

  private:
    eng::Sequence End();
    eng::Sequence TurnAfterWave();
    eng::Sequence Explosion();
    void Turn(float degrees);
};

// The second statue: waits just beyond the right edge and shows its speech balloon.
class MoaiController2 : public eng::Component {
  public:
    eng::ObjRef snd;
    eng::ObjRef fukidashi;
    eng::CompRef<eng::Camera> cam;

    void Start() override;
    void OnEnable() override;
    virtual void ShowFukidashi();
    virtual void PlaySound(const std::string& mySound);
};

// A statue part whose two arms and two lids show one at a time.
class AnimationSubMoai : public eng::Component {
  public:
    eng::ObjRef arm1;
    eng::ObjRef arm2;
    eng::ObjRef futa1;
    eng::ObjRef futa2;

    void OnEnable() override;
    virtual void ShowArm1();
    virtual void ShowArm2();
    virtual void ShowFuta1();
    virtual void ShowFuta2();
    virtual void HideAll();
};

}  // namespace game
