#pragma once

#include <string>

#include "engine/scene/game_object.h"

namespace eng {

// A sound on an object: `clip` is a path under the content folder. Play restarts it from
// the beginning, also while it still plays.
class AudioSource : public Component {
  public:
    std::string clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const;

    // While muted every source plays at volume 0: it still runs its length, so whatever waits
    // for a sound to end keeps its time, but nothing is heard. Each new world starts unmuted.
    static inline bool muted = false;
    void Start() override;
    void OnDestroy() override;

  private:
    int voice_ = -1;
};

}  // namespace eng
