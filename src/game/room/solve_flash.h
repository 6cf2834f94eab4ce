#pragma once

#include "engine/scene/game_object.h"

namespace game {

// The glow of a solve: whenever a panel is solved or a lock opens, the scene's flash object
// plays its animator's "Flash" state (a light that flares over the view and is gone), so a
// solve is seen as well as heard. One object serves every panel and lock; the most recently
// woken one is the one in use, and a scene without one simply shows no flash.
class SolveFlash : public eng::Component {
  public:
    static inline eng::ObjRef obj;
    static constexpr const char* kState = "Flash";

    void Awake() override;
    static void Flash();
};

}  // namespace game
