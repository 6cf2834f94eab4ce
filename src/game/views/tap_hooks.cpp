#include "game/views/tap_hooks.h"

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/sound_manager.h"

namespace game {

namespace {
constexpr float kPressedScale = 1.05f;

void SetScale(eng::Component& c, float s) {
    c.transform().localScale = {s, s, s};
}

void SetActive(const eng::ObjRef& o, bool on) {
    if (auto* p = o.get()) p->SetActive(on);
}

// Animation events carry indices written in the content; a wrong one is a content error that
// must not take the game down.
bool InRange(const eng::Component& c, int32_t idx, size_t size, const char* list) {
    if (idx >= 0 && static_cast<size_t>(idx) < size) return true;
    eng::LogError(c.Type().name + " on " + c.gameObject().Path() + ": no " + list + " entry " +
                  std::to_string(idx));
    return false;
}
}  // namespace

void TapHandlerBase::DecideTarget() {
    isPressed = false;
    eng::GameObject* p = gameObject().parent();
    if (kind == eTapKind::Parent) {
        callObject = p;
    } else if (kind == eTapKind::ParentParent) {
        callObject = p ? p->parent() : nullptr;
    } else if (!callObject) {
        eng::LogInfo("Error!! Button CallObject not set.");
    }
}

void TapHandlerBase::Send() {
    if (callFunction.empty()) {
        world().SendMessage(gameObject().parent(), "On" + gameObject().name() + "Click");
    } else if (useVariable) {
        world().SendMessage(callObject.get(), callFunction, callVariable);
    } else {
        world().SendMessage(callObject.get(), callFunction);
    }
}

void TapHandler::Start() {
    DecideTarget();
}

void TapHandler::OnTapPress() {
    if (isPressed) return;
    isPressed = true;
    // A throwing receiver must not leave the button stuck as pressed.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{isPressed};
    Send();
}

void TapHandlerGUI::Awake() {
    SetActive(txJa, false);
    SetActive(txEn, false);
    tx = world().platform().Language() == "ja" ? txJa : txEn;
    SetActive(tx, true);
    DecideTarget();
}

void TapHandlerGUI::OnEnable() {
    SetScale(*this, 1);
}

void TapHandlerGUI::OnTapPress() {
    if (isPressed) return;
    isPressed = true;
    SetScale(*this, kPressedScale);
}

void TapHandlerGUI::OnTapRelease() {
    if (!isPressed) return;
    SetScale(*this, 1);
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{isPressed};
    Send();
}

void SendOnTap::OnTapRelease() {
    if (!clsRequirement::IsSatisfy(req)) return;
    if (func.empty())
        world().SendMessage(target.get(), "OnTapRelease");
    else if (text.empty())
        world().SendMessage(target.get(), func);
    else
        world().SendMessage(target.get(), func, text);
}

void AnimationSub::PlaySound(int32_t idx) {
    if (!InRange(*this, idx, sound.size(), "sound")) return;
    SoundManager::PlaySound(sound[static_cast<size_t>(idx)]);
}

void AnimationSub::_SendMessage(int32_t idx) {
    if (!InRange(*this, idx, sms.size(), "sms")) return;
    const SendMessageData& m = sms[static_cast<size_t>(idx)];
    if (m.variable.empty())
        world().SendMessage(m.obj.get(), m.func);
    else
        world().SendMessage(m.obj.get(), m.func, m.variable);
}

void ShowObject::OnEnable() {
    SetActive(obj, clsRequirement::IsSatisfy(preRequestment));
}

void SetVariable::OnEnable() {
    Settings::Set(_variable, _value);
    Settings::Save();
}

}  // namespace game

using namespace game;

template <>
struct eng::EnumNames<eTapKind> {
    static inline std::vector<std::string> names{"ParentParent", "Parent", "Option"};
};

namespace {
template <class T>
void TapFields(eng::TypeBuilder<T>& t) {
    t.Field("isPressed", &T::isPressed)
        .Field("kind", &T::kind)
        .Field("callObject", &T::callObject)
        .Field("callFunction", &T::callFunction)
        .Field("useVariable", &T::useVariable)
        .Field("callVariable", &T::callVariable);
}
}  // namespace

ENG_RECORD(SendMessageData) {
    r.Field("obj", &SendMessageData::obj)
        .Field("func", &SendMessageData::func)
        .Field("variable", &SendMessageData::variable);
}

ENG_COMPONENT(TapHandler) {
    TapFields(t);
    t.Handler("OnTapPress", &TapHandler::OnTapPress);
}
ENG_COMPONENT(TapHandlerGUI) {
    TapFields(t);
    t.Field("txEn", &TapHandlerGUI::txEn)
        .Field("txJa", &TapHandlerGUI::txJa)
        .Field("tx", &TapHandlerGUI::tx)
        .Handler("OnTapPress", &TapHandlerGUI::OnTapPress)
        .Handler("OnTapRelease", &TapHandlerGUI::OnTapRelease);
}
ENG_COMPONENT(SendOnTap) {
    t.Field("target", &SendOnTap::target)
        .Field("req", &SendOnTap::req)
        .Field("func", &SendOnTap::func)
        .Field("text", &SendOnTap::text)
        .Handler("OnTapRelease", &SendOnTap::OnTapRelease);
}
ENG_COMPONENT(AnimationSub) {
    t.Field("sound", &AnimationSub::sound)
        .Field("sms", &AnimationSub::sms)
        .Handler("PlaySound", &AnimationSub::PlaySound)
        .Handler("_SendMessage", &AnimationSub::_SendMessage);
}
ENG_COMPONENT(ShowObject) {
    t.Field("obj", &ShowObject::obj).Field("preRequestment", &ShowObject::preRequestment);
}
ENG_COMPONENT(SetVariable) {
    t.Field("_variable", &SetVariable::_variable).Field("_value", &SetVariable::_value);
}
