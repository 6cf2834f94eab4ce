#pragma once

#include "engine/scene/game_object.h"

namespace game {

// Shows `notice` (a small, non-blocking line) while the last `failuresToShow` saves to disk
// failed in a row, and hides it after the next good save, so the player knows progress is
// not being kept. It also shows for as long as saving is off because the save on disk belongs
// to a newer build of the game.
class SaveNotice : public eng::Component {
  public:
    eng::ObjRef notice;
    int32_t failuresToShow = 3;
    void Update() override;
    // Idle while the notice shows the store's state.
    double NextStepDue() const override;
};

}  // namespace game
