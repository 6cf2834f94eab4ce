/*
 * Gives a button its short pressed look and, in the derived mover, a change of view when that look
 * ends. ButtonPress sets `isPress`, shows the sprite and starts the virtual ButtonUp, so a
 * subclass changes what follows a press by overriding ButtonUp alone.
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
    // Does not test `isPress` itself: a button that must ignore repeated taps tests it before
    // calling.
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
    // The button is reset before the move closes the view it normally sits in.
    InitButton();
    // Tested again because the reference may have emptied during the wait, and because a subclass
    // such as PushClockRedButton calls ButtonPress without the earlier test.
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
    t.Field("spriteON", &PushButton::spriteON)
        .Field("isPress", &PushButton::isPress)
        .Handler("OnTapRelease", &PushButton::OnTapRelease);
}
ENG_COMPONENT(FrameMover_WithPushSprite) {
    t.Base<PushButton>()
        .Field("nextFrame", &FrameMover_WithPushSprite::nextFrame)
        .Field("soundMove", &FrameMover_WithPushSprite::soundMove)
        .Field("parent", &FrameMover_WithPushSprite::parent);
}
