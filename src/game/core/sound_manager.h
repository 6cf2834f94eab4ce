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
    // The player's sound switch: a preference outside the progress catalogue that a new game
    // keeps; 1 mutes every sound.
    static constexpr const char* kSoundOff = "SoundOff";

    void Awake() override;
    static bool SoundOn();
    // Turns every sound on or off, remembered across starts; music that plays goes on at the
    // new volume.
    static void SetSoundOn(bool on);

    static void PlaySound(const std::string& mySound);
    // Plays an optional audio source setting; an empty one is skipped.
    static void PlaySound(const eng::CompRef<eng::AudioSource>& s);
    static void StopSound(const std::string& mySound);
    static void PlayBGM();
    static void StopBGM();
};

// The sound on/off button: a tap switches every sound on or off; `iconOn` or `iconOff` shows
// which it is now.
class SoundSwitch : public eng::Component {
  public:
    eng::ObjRef iconOn;
    eng::ObjRef iconOff;
    void OnEnable() override;
    void OnTapRelease();

  private:
    void ShowIcons();
};

// On a tappable object: stops the background music on tap release.
class StopBGM : public eng::Component {
  public:
    eng::CompRef<eng::AudioSource> bgm;
    void OnTapRelease();
};

}  // namespace game
