#pragma once

#include "engine/scene/game_object.h"

namespace eng {
class PrefStore;
}

namespace game {

// Shows `notice` (a small, non-blocking line) while the last `failuresToShow` saves to disk
// failed in a row, and hides it after the next good save, so the player knows progress is
// not being kept. It also shows for as long as saving is off because the save on disk belongs
// to a newer build of the game. With `savedMark`, a progress save that has reached the disk
// shows that small mark for `savedMarkSeconds`, at most once every `savedMarkEvery` seconds,
// so the player sees that the game keeps what was done.
class SaveNotice : public eng::Component {
  public:
    eng::ObjRef notice;
    int32_t failuresToShow = 3;
    eng::ObjRef savedMark;
    float savedMarkSeconds = 1.5f;
    float savedMarkEvery = 5;
    void Awake() override;
    void Update() override;
    // Idle while the notice shows the store's state and no saved mark is due or shown.
    double NextStepDue() const override;

  private:
    bool NoticeWanted(const eng::PrefStore& prefs) const;
    void UpdateSavedMark();
    uint64_t seenSaves_ = 0;
    // The generation on disk when the newest progress save was asked for; it is on disk once
    // the store's generation passes it.
    bool savePending_ = false;
    uint64_t pendingAfter_ = 0;
    double shownAt_ = -1e9;
};

}  // namespace game
