#pragma once

#include <cstdint>
#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace game {

// The bomb's countdown: started, defused and set off by the bomb panel's messages. At zero
// (or on "Bomb") the white-out runs, and afterwards the shown views close for `frameBombDoor`.
class BombTimer : public eng::Component {
  public:
    float startTime = 1201;
    float timer = 0;
    bool paused = true;
    eng::CompRef<eng::Text> tmesh;
    // The same countdown on the bomb as its wall view shows it small; may be unset.
    eng::CompRef<eng::Text> tmeshWall;
    eng::ObjRef objWhiteOut;
    eng::ObjRef objHintManager;
    eng::ObjRef objFrameManager;
    eng::ObjRef frameBombDoor;

    void Start() override;
    virtual void Clear();
    virtual void Bomb();
    virtual void BombEnd();
    virtual void reset();
    virtual void StartTimer();
    virtual void StopTimer();
    void Update() override;
    // Due when the shown time next changes; idle while paused.
    double NextStepDue() const override;

    // "{0:0}:{1:00}": whole minutes, then whole seconds in two digits.
    static std::string FormatTime(float seconds);
};

// The white cover of the explosion: fades in by 0.008 a physics step, opaque after 125
// steps, and after 300 hands back to its parent with "BombEnd".
class WhiteOut : public eng::Component {
  public:
    static constexpr int32_t kSteps = 300;
    static constexpr float kAlphaStep = 0.008f;

    float _alpha = 0;
    int32_t cnt = 0;

    virtual void Go();
    void FixedUpdate() override;
    virtual void SetAlpha(float a);
    virtual void OnTapRelease();
};

// Shows `hint2` once the ball is in its place ("issBall" is 1).
class BombHint2 : public eng::Component {
  public:
    eng::ObjRef hint2;
    void OnEnable() override;
};

}  // namespace game
