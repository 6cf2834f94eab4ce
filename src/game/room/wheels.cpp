/*
 * Runs a switch with three wheels, a dial, a one-at-a-time display and a button that leads to
 * another view. The two wheel components save their progress in Settings before any turning
 * starts, and their OnEnable poses the wheels from it without a tween. A dial's turn goes from the
 * tap through SetRotate and the tween to OnCompleteHandler, which lets the next tap in. The
 * display stores nothing and is blank after every enable.
 */
#include "game/room/wheels.h"

#include <stdexcept>

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "engine/time/tween.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"

namespace game {

namespace {
constexpr const char* kPushedKey = "TrainSwitch_isPushed";
// End angles in degrees about z, by index into `wheels`. OnEnable and RotateWheels share them, so
// a restored view matches a finished turn.
constexpr float kWheelAngles[3] = {-180, 90, 180};
constexpr double kWheelsDelay = 0.25;
constexpr double kDialTurnTime = 0.3;
constexpr float kDialStep = -45;
}  // namespace

void WheelRotate::OnEnable() {
    InitButton();
    if (Settings::Get(kPushedKey) != 1) return;
    for (size_t i = 0; i < 3 && i < wheels.size(); ++i)
        if (auto* w = wheels[i].get()) w->transform.localEulerAngles.z = kWheelAngles[i];
}

void WheelRotate::OnTapRelease() {
    StartSequence(Press());
}

eng::Sequence WheelRotate::Press() {
    if (Settings::Get("issBattery") != 0) {
        // A second tap during the 0.25 s wait ends here, because the key is written before the
        // wait. Clicks made without the battery never write it, so they don't use up the one turn.
        if (Settings::Get(kPushedKey) != 0) co_return;
        Settings::Set(kPushedKey, 1);
        Settings::Save();
        SoundManager::PlaySound("Switch");
        ButtonPress();
        // The press is already saved: if the wait is cut short, the next OnEnable still puts the
        // wheels at their end angles.
        co_await eng::Wait(kWheelsDelay);
        SoundManager::PlaySound("Weeen");
        RotateWheels();
    } else {
        SoundManager::PlaySound("Switch");
        ButtonPress();
    }
}

void WheelRotate::RotateWheels() {
    if (wheels.size() < 3)
        throw std::invalid_argument("WheelRotate on " + gameObject().Path() +
                                    ": needs three wheels");
    for (size_t i = 0; i < 3; ++i) {
        eng::RotateTween tw;
        tw.target = wheels[i];
        tw.axis = eng::Axis::Z;
        tw.to = kWheelAngles[i];
        tw.easing = eng::Easing::EaseInOutBack;
        world().RotateTo(std::move(tw));
    }
}

void WheelRotete::OnEnable() {
    eng::LogInfo(_name + "_Num : " + std::to_string(idx));
    idx = Settings::Get(_name + "_Num");
    // Position 3, for example, gives -45 x 3 = -135 degrees.
    transform().localEulerAngles.z = kDialStep * static_cast<float>(idx);
    // Clears a lock left by a turn whose completion message never came, which would block every
    // later tap.
    isRotating = false;
}

void WheelRotete::OnTapRelease() {
    if (isRotating) return;
    const std::string numKey = _name + "_Num";
    // The dial turns only on a key of the store, so a missing one stops the tap here.
    Settings::Get(numKey);
    isRotating = true;
    // Wraps after the eighth position: from 7, at -315 degrees, the next is 0 and the tween's
    // target is 0, not -360.
    idx = idx == 7 ? 0 : idx + 1;
    Settings::Set(numKey, idx);
    Settings::Save();
    SoundManager::PlaySound("Zenmai");
    SetRotate();
}

void WheelRotete::SetRotate() {
    eng::RotateTween tw;
    tw.target = &gameObject();
    tw.axis = eng::Axis::Z;
    tw.to = kDialStep * static_cast<float>(idx);
    tw.duration = kDialTurnTime;
    tw.easing = eng::Easing::Linear;
    tw.completeTarget = &gameObject();
    // Must match the handler name registered below; otherwise `isRotating` would stay true and
    // taps would be ignored until the next OnEnable.
    tw.completeMessage = "OnCompleteHandler";
    world().RotateTo(std::move(tw));
}

void WheelRotete::OnCompleteHandler() {
    isRotating = false;
}

void clockPanel::OnEnable() {
    hideAll();
}

void clockPanel::hideAll() {
    for (auto& o : objs)
        if (auto* g = o.get()) g->SetActive(false);
}

void clockPanel::ButtonPress(int32_t no) {
    if (no < 0 || static_cast<size_t>(no) >= objs.size())
        throw std::out_of_range("clockPanel on " + gameObject().Path() + ": no entry " +
                                std::to_string(no) + " among " + std::to_string(objs.size()));
    // The index is checked first, so a bad one throws with the current object still shown. A valid
    // index with an empty reference leaves the display blank.
    hideAll();
    if (auto* g = objs[static_cast<size_t>(no)].get()) g->SetActive(true);
}

void PushClockRedButton::OnTapRelease() {
    if (isPress) return;
    // Saved at the tap, not after the 0.1 s; the move itself comes from the inherited ButtonUp,
    // which also checks `nextFrame`.
    Settings::Set("isPushClockButton", 1);
    Settings::Save();
    ButtonPress();
}

}  // namespace game

using game::clockPanel;
using game::PushClockRedButton;
using game::WheelRotate;
using game::WheelRotete;

ENG_COMPONENT(WheelRotate) {
    t.Doc(
         "The battery switch of the three wheels: once the battery is in, the first press sets the "
         "wheels turning to their end angles, once per game; without it the switch only clicks.")
        .Keys("reads `issBattery`; reads and writes `TrainSwitch_isPushed`.");
    t.Base<game::PushButton>().Field("wheels", &WheelRotate::wheels, "the wheels turned");
}
ENG_COMPONENT(WheelRotete) {
    t.Doc(
         "An eight-position dial: each tap turns it one eighth (to -45 x `idx` degrees) in 0.3 s "
         "and stores the position.")
        .Keys("reads and writes `<_name>_Num`.");
    t.Field("_name", &WheelRotete::_name, "the dial's name; its key is `<_name>_Num`")
        .Field("idx", &WheelRotete::idx, "the position, 0 to 7")
        .Field("isRotating", &WheelRotete::isRotating, "whether a turn runs now (taps are ignored)")
        .Handler("OnTapRelease", &WheelRotete::OnTapRelease)
        .Handler("SetRotate", &WheelRotete::SetRotate)
        .Handler("OnCompleteHandler", &WheelRotete::OnCompleteHandler);
}
ENG_COMPONENT(clockPanel) {
    t.Doc(
        "A display that shows at most one of its objects: `ButtonPress` with an index shows that "
        "one, `hideAll` none.");
    t.Field("objs", &clockPanel::objs, "the objects shown one at a time")
        .Handler("hideAll", &clockPanel::hideAll, "hides them all")
        .Handler("ButtonPress", &clockPanel::ButtonPress, "shows that object and hides the others");
}
ENG_COMPONENT(PushClockRedButton) {
    t.Doc(
         "The red button: records its press, shows the pressed look for 0.1 s and moves on to "
         "`nextFrame`.")
        .Keys("writes `isPushClockButton`.");
    t.Base<game::FrameMover_WithPushSprite>();
}
