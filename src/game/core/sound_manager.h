#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

namespace game {

// The scene's sound object: its direct children carry one audio source each, played by name.
// The most recently created sound object is the one in use.
class SoundManager : public eng::Component {
  public:
    static inline eng::ObjRef obj;
    static inline eng::ObjRef bgm;

    void Awake() override;

    static void PlaySound(const std::string& mySound);
    // Plays an optional audio source setting; an empty one is skipped.
    static void PlaySound(const eng::CompRef<eng::AudioSource>& s);
    static void StopSound(const std::string& mySound);
    static void PlayBGM();
    static void StopBGM();
};

// On a tappable object: stops the background music on tap release.
class StopBGM : public eng::Component {
  public:
    eng::CompRef<eng::AudioSource> bgm;
    void OnTapRelease();
};

}  // namespace game
