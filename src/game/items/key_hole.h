#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

namespace game {

// A lock: with its key selected a tap opens it (the key is used up); once open, a tap moves
// through to `nextFrame`. The state lives under `_name` + "_isUnlocked".
class KeyHole : public eng::Component {
  public:
    std::string _name;
    eng::ObjRef key;
    std::string hashkey;
    eng::ObjRef nextFrame;
    eng::CompRef<eng::AudioSource> soundLocked;
    eng::CompRef<eng::AudioSource> soundMove;
    eng::ObjRef spLocked;
    eng::ObjRef spUnlocked;

    void Awake() override;
    void OnEnable() override;
    void OnTapRelease();

  protected:
    // The tap on the open lock.
    virtual void MoveThrough();
    void MoveTo(eng::GameObject* view, const eng::CompRef<eng::AudioSource>& sound,
                const char* field);

  private:
    void ShowLock(bool unlocked);
};

// A lock whose puzzle, once solved (`_name` + "_isCleared"), leads to `nextFrame_cleared`
// and records `_name` + "_isDetached".
class KeyHoleQDoor : public KeyHole {
  public:
    eng::ObjRef nextFrame_cleared;

  protected:
    void MoveThrough() override;
};

// The safe's hole: the hammer breaks it open, then the iron ball drops in.
class E_SafeHole : public eng::Component {
  public:
    eng::ObjRef Hole;

    void OnEnable() override;
    void OnTapRelease();
};

}  // namespace game
