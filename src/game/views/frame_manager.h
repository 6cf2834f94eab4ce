#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "game/core/settings.h"

namespace game {

// The view manager: its direct children are view groups, theirs the views. Opens the view
// stored under "CurrentFrame" when the room starts.
class FrameManager : public eng::Component {
  public:
    std::vector<eng::ObjRef> _frames;
    void Start() override;
};

// Stores its view's name under "CurrentFrame" each time the view becomes active.
class SaveCurrentFrame : public eng::Component {
  public:
    void OnEnable() override;
};

// The move shared by every hot-spot that changes the view: the optional sound, then the
// current view out and the next one in.
void MoveToView(const eng::CompRef<eng::AudioSource>& sound, eng::GameObject* from,
                eng::GameObject* to);

class FrameMover : public eng::Component {
  public:
    eng::ObjRef nextFrame;
    eng::CompRef<eng::AudioSource> soundMove;
    eng::ObjRef parent;
    void Awake() override;
    void OnTapRelease();
};

class Detach : public FrameMover {
  public:
    std::string variable;
    void OnTapRelease();
};

class FrameMoverReq : public eng::Component {
  public:
    std::vector<clsRequirement> requirement;
    eng::ObjRef nextFrame;
    eng::CompRef<eng::AudioSource> soundMove;
    eng::ObjRef nextFrame_NC;
    eng::CompRef<eng::AudioSource> soundMove_NC;
    eng::ObjRef parent;
    bool ChangeValueWithFrameMove = false;
    std::string variable;
    int32_t _value = 0;
    void Awake() override;
    virtual void OnTapRelease();
};

class Door : public eng::Component {
  public:
    std::string _name;
    std::string _key;
    eng::ObjRef targetObject_Cleared;
    eng::ObjRef targetObject_NotCleared;
    eng::CompRef<eng::AudioSource> soundMove;
    eng::CompRef<eng::AudioSource> soundCantMove;
    void Awake() override;
    void OnTapRelease();
};

struct clsFrames {
    eng::ObjRef frame;
    std::vector<clsRequirement> requirement;
};

// An automatic redirect: opens the first of its views whose requirement holds.
class FrameMoverAuto : public eng::Component {
  public:
    std::vector<clsFrames> frames;
    void OnEnable() override;
};

// A page switcher: shows one of its objects.
class ManagerComm : public eng::Component {
  public:
    std::vector<eng::ObjRef> frames;
    int32_t idx = 0;
    void Awake() override;
    void ChangeFrame(int32_t _idx);
};

}  // namespace game
