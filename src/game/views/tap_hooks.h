#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "game/core/settings.h"

namespace game {

// How a tap handler finds the object it sends to.
enum class eTapKind { ParentParent = 0, Parent = 1, Option = 2 };

// What both tap handlers share: the target, decided once, and the sending. An empty
// `callFunction` sends "On" + the handler's object name + "Click" to its parent.
class TapHandlerBase : public eng::Component {
  public:
    bool isPressed = false;
    eTapKind kind = eTapKind::ParentParent;
    eng::ObjRef callObject;
    std::string callFunction;
    bool useVariable = false;
    std::string callVariable;

  protected:
    void DecideTarget();
    void Send();
};

// A generic button: sends its message when the player presses on it.
class TapHandler : public TapHandlerBase {
  public:
    void Start() override;
    void OnTapPress();
};

// The on-screen control: a pressed look (scale 1.05) and a label per language; it sends on
// release.
class TapHandlerGUI : public TapHandlerBase {
  public:
    eng::ObjRef txEn;
    eng::ObjRef txJa;
    eng::ObjRef tx;

    void Awake() override;
    void OnEnable() override;
    void OnTapPress();
    void OnTapRelease();
};

// Hands a tap release on to `target` while `req` holds: as "OnTapRelease", or as the message
// `func` (with `text` when one is given).
class SendOnTap : public eng::Component {
  public:
    eng::ObjRef target;
    std::vector<clsRequirement> req;
    std::string func;
    std::string text;
    void OnTapRelease();
};

struct SendMessageData {
    eng::ObjRef obj;
    std::string func;
    std::string variable;
};

// Called back by animation keyframes: plays a listed sound or sends a listed message.
class AnimationSub : public eng::Component {
  public:
    std::vector<eng::CompRef<eng::AudioSource>> sound;
    std::vector<SendMessageData> sms;
    void PlaySound(int32_t idx);
    void _SendMessage(int32_t idx);
};

// Shows `obj` at each activation while `preRequestment` holds, hides it otherwise.
class ShowObject : public eng::Component {
  public:
    eng::ObjRef obj;
    std::vector<clsRequirement> preRequestment;
    void OnEnable() override;
};

// Records `_value` under `_variable` and saves, each time its object becomes active.
class SetVariable : public eng::Component {
  public:
    std::string _variable;
    int32_t _value = 0;
    void OnEnable() override;
};

}  // namespace game
