#pragma once

#include <string>

#include "engine/scene/game_object.h"

namespace game {

// The start-up object: kept once per process.
class Singleton : public eng::Component {
  public:
    static inline eng::ObjRef instance;
    static inline bool isInit = false;

    void Awake() override;
    void Start() override;
    // Waits 0.2 s, then loads the scene; run it on the caller's own component.
    static eng::Sequence LoadLevelWithDelay(std::string lvname);
};

// The room scene's controller: back key, the way to the ending, the more-apps link.
class GameManager : public eng::Component {
  public:
    eng::ObjRef guiCommon;
    eng::ObjRef nowloading;

    void Start() override;
    void Update() override;
    // Acts only on the back key, which is input.
    double NextStepDue() const override;
    void BackToTitle();
    void GoToEd();
    void OnMoreAppClick();
};

// Loading indicator: turns one degree per frame and returns to the title after 5 s.
class RotationLoading : public eng::Component {
  public:
    void Update() override;
    void Start() override;

  private:
    eng::Sequence ToTitle();
};

// Marks a loading cover; the covers are plain objects that others activate.
class GUINowloading : public eng::Component {};

// Whether the back key counts now for a controller on `self`.
bool BackKeyReleasedFor(const eng::Component& self);

}  // namespace game
