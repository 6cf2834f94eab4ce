/*
 * Turns taps, clip events and activations into named messages, sounds, visibility and saved
 * settings. The two tap handlers share a base: DecideTarget fixes the receiver when they awake or
 * start, and Send later delivers the message, on press for TapHandler and on release for
 * TapHandlerGUI. Both use isPressed to drop repeated presses, and a small guard object clears it
 * when sending ends. The remaining components are independent: they check a condition or an index
 * and then act at once.
 */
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
    // Sets all three axes outright, so a scale authored on the button is replaced and its resting
    // scale is 1.
    c.transform().localScale = {s, s, s};
}

void SetActive(const eng::ObjRef& o, bool on) {
    // An unset or lost reference is skipped silently, so a button may lack either label.
    if (auto* p = o.get()) p->SetActive(on);
}

// Animation events carry indices written in the content; a wrong one is a content error that
// must not take the game down.
bool InRange(const eng::Component& c, int32_t idx, size_t size, const char* list) {
    // With three entries, indices 0 to 2 pass; -1 or 3 is logged, and the caller then does
    // nothing.
    if (idx >= 0 && static_cast<size_t>(idx) < size) return true;
    eng::LogError(c.Type().name + " on " + c.gameObject().Path() + ": no " + list + " entry " +
                  std::to_string(idx));
    return false;
}
}  // namespace

void TapHandlerBase::DecideTarget() {
    // `isPressed` is also a registered field, so a value loaded as true would otherwise make the
    // handler ignore its first press.
    isPressed = false;
    eng::GameObject* p = gameObject().parent();
    if (kind == eTapKind::Parent) {
        // For the two parent kinds any `callObject` from the scene is overwritten. The receiver is
        // not looked up again if the object later moves to another parent.
        callObject = p;
    } else if (kind == eTapKind::ParentParent) {
        callObject = p ? p->parent() : nullptr;
    } else if (!callObject) {
        // Only logged: the handler stays in use with no receiver.
        eng::LogInfo("Error!! Button CallObject not set.");
    }
}

void TapHandlerBase::Send() {
    if (callFunction.empty()) {
        // Without a named message the parent receives it whatever `kind` says, and `callVariable`
        // is not sent. An object named Door sends "OnDoorClick".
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
    // The flag stays set while Send runs, so a press that the receiver triggers on this same
    // button is dropped instead of recursing.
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
    // Both labels are hidden first and only the chosen one is shown again, whatever the scene left
    // visible. Every language other than Japanese gets the English label.
    tx = world().platform().Language() == "ja" ? txJa : txEn;
    SetActive(tx, true);
    DecideTarget();
}

void TapHandlerGUI::OnEnable() {
    // An object switched off while pressed would otherwise come back still enlarged.
    SetScale(*this, 1);
}

void TapHandlerGUI::OnTapPress() {
    if (isPressed) return;
    isPressed = true;
    SetScale(*this, kPressedScale);
}

void TapHandlerGUI::OnTapRelease() {
    // A release counts only after a press on this button.
    if (!isPressed) return;
    // The normal size is restored before sending, so it holds even if the receiver throws.
    SetScale(*this, 1);
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{isPressed};
    Send();
}

void SendOnTap::OnTapRelease() {
    // The condition is checked at the moment of release, so a change in progress takes effect on
    // the next tap.
    if (!clsRequirement::IsSatisfy(req)) return;
    // With no `func` the plain release is passed on and `text` is not used.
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
    // Evaluated only on activation: if the condition changes while the object stays active, `obj`
    // keeps its state until the next one.
    SetActive(obj, clsRequirement::IsSatisfy(preRequestment));
}

void SetVariable::OnEnable() {
    Settings::Set(_variable, _value);
    // Saving follows the change so that the new value is part of what is saved.
    Settings::Save();
}

}  // namespace game

using namespace game;

template <>
struct eng::EnumNames<eTapKind> {
    // The names follow the enum's values 0 to 2, so a new kind needs its name at the matching
    // position.
    static inline std::vector<std::string> names{"ParentParent", "Parent", "Option"};
};

namespace {
// Registers the settings inherited from TapHandlerBase once for both handlers, so a field added
// here reaches both.
template <class T>
void TapFields(eng::TypeBuilder<T>& t) {
    t.Field("isPressed", &T::isPressed, "whether it is down now")
        .Field("kind", &T::kind,
               "where the message goes: `ParentParent` (the parent's parent), `Parent`, or "
               "`Option` (`callObject`)")
        .Field("callObject", &T::callObject, "the receiver when `kind` is `Option`")
        .Field("callFunction", &T::callFunction,
               "the named message sent (empty: \"On\" + the object's name + \"Click\")")
        .Field("useVariable", &T::useVariable,
               "whether the message carries `callVariable` as its text argument")
        .Field("callVariable", &T::callVariable, "the text argument");
}
}  // namespace

ENG_RECORD(SendMessageData) {
    r.Field("obj", &SendMessageData::obj, "the receiver")
        .Field("func", &SendMessageData::func, "the named message")
        .Field("variable", &SendMessageData::variable, "its text argument (empty: none)");
}

ENG_COMPONENT(TapHandler) {
    t.Doc("A generic button: sends its named message when the player presses on it.");
    TapFields(t);
    t.Handler("OnTapPress", &TapHandler::OnTapPress);
}
ENG_COMPONENT(TapHandlerGUI) {
    t.Doc(
        "An on-screen button: a pressed look (scale 1.05) and a label per language; it sends its "
        "named message on release.");
    TapFields(t);
    t.Field("txEn", &TapHandlerGUI::txEn, "the English label, shown in English")
        .Field("txJa", &TapHandlerGUI::txJa, "the Japanese label, shown in Japanese")
        .Field("tx", &TapHandlerGUI::tx,
               "the label in use: chosen at start by the language (a scene's value is replaced)")
        .Handler("OnTapPress", &TapHandlerGUI::OnTapPress)
        .Handler("OnTapRelease", &TapHandlerGUI::OnTapRelease);
}
ENG_COMPONENT(SendOnTap) {
    t.Doc(
         "Hands a tap release on to `target` while `req` holds: `OnTapRelease`, or the message "
         "`func` (with `text` as its argument when one is given).")
        .Keys("reads the keys of `req`.");
    t.Field("target", &SendOnTap::target, "the object that gets the message")
        .Field("req", &SendOnTap::req, "the condition")
        .Field("func", &SendOnTap::func, "the message to send instead of `OnTapRelease`")
        .Field("text", &SendOnTap::text, "the text argument of `func` (none when empty)")
        .Handler("OnTapRelease", &SendOnTap::OnTapRelease);
}
ENG_COMPONENT(AnimationSub) {
    t.Doc(
        "Called by clip events: `PlaySound` plays the listed sound by index, `_SendMessage` sends "
        "the listed message by index.");
    t.Field("sound", &AnimationSub::sound, "the sounds, by index")
        .Field("sms", &AnimationSub::sms, "the messages, by index")
        .Handler("PlaySound", &AnimationSub::PlaySound, "plays that entry of `sound`")
        .Handler("_SendMessage", &AnimationSub::_SendMessage, "sends that entry of `sms`");
}
ENG_COMPONENT(ShowObject) {
    t.Doc("Shows `obj` at each activation while `preRequestment` holds, hides it otherwise.")
        .Keys("reads the keys of `preRequestment`.");
    t.Field("obj", &ShowObject::obj, "the object shown or hidden")
        .Field("preRequestment", &ShowObject::preRequestment, "the condition");
}
ENG_COMPONENT(SetVariable) {
    t.Doc("Records `_value` under `_variable` and saves, each time its object becomes active.")
        .Keys("writes `_variable`.");
    t.Field("_variable", &SetVariable::_variable, "the progress key")
        .Field("_value", &SetVariable::_value, "the value recorded");
}
