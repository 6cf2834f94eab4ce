/*
 * Gives a button its short pressed look and, in the mover, ties a view change to the end of it.
 * ButtonPress sets the down state and starts ButtonUp as a sequence; because ButtonUp is virtual,
 * a derived class can change what follows a press by overriding it alone. InitButton brings the
 * button back up, both on enable and when the wait ends.
 */
#include "game/views/push_button.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "game/views/frame_manager.h"

namespace game {

namespace {
constexpr double kPressedTime = 0.1;
}

void PushButton::OnEnable() {
    // A button disabled while down is up again when it returns, even if its ButtonUp never
    // finished.
    InitButton();
}

void PushButton::OnTapRelease() {
    ButtonPress();
}

void PushButton::InitButton() {
    if (auto* s = spriteON.get()) s->SetActive(false);
    isPress = false;
}

void PushButton::ButtonPress() {
    isPress = true;
    if (auto* s = spriteON.get()) s->SetActive(true);
    StartSequence(ButtonUp());
}

eng::Sequence PushButton::ButtonUp() {
    co_await eng::Wait(kPressedTime);
    InitButton();
}

void FrameMover_WithPushSprite::Awake() {
    if (!parent) parent = gameObject().parent();
}

void FrameMover_WithPushSprite::OnTapRelease() {
    if (isPress) return;
    // Without a view to open the move would only close this one: the player stays.
    if (!nextFrame.get()) return NoNextFrame();
    ButtonPress();
}

eng::Sequence FrameMover_WithPushSprite::ButtonUp() {
    co_await eng::Wait(kPressedTime);
    // Comes before the move, since MoveToView may close the view this button sits in.
    InitButton();
    // Checked again after the wait: the view may have gone meanwhile, and PushClockRedButton calls
    // ButtonPress without checking it.
    if (!nextFrame.get()) {
        NoNextFrame();
        co_return;
    }
    MoveToView(soundMove, parent.get(), nextFrame.get());
}

void FrameMover_WithPushSprite::NoNextFrame() const {
    eng::LogError("FrameMover_WithPushSprite on " + gameObject().Path() +
                  ": nextFrame is not set; the player stays in the view");
}

}  // namespace game

using game::FrameMover_WithPushSprite;
using game::PushButton;

ENG_COMPONENT(PushButton) {
    t.Doc(
        "A button that shows its pressed look `spriteON` for 0.1 s after a tap. Many buttons are "
        "kinds of it.");
    t.Field("spriteON", &PushButton::spriteON, "the pressed look, shown while down")
        .Field("isPress", &PushButton::isPress, "whether it is down (taps while down are ignored)")
        .Handler("OnTapRelease", &PushButton::OnTapRelease);
}
ENG_COMPONENT(FrameMover_WithPushSprite) {
    t.Doc(
        "A view mover with a pressed look: the tap shows `spriteON`, and 0.1 s later the move "
        "happens.");
    t.Base<PushButton>()
        .Field("nextFrame", &FrameMover_WithPushSprite::nextFrame, "the view to open")
        .Field("soundMove", &FrameMover_WithPushSprite::soundMove, "the sound of the move")
        .Field("parent", &FrameMover_WithPushSprite::parent,
               "the view closed (default: the holder's parent)");
}
