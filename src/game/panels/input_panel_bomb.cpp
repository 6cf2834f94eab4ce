/*
 * Lets the player set dials and stakes everything on one press of the stop button. Opening the
 * panel starts the countdown on `objBomb`; dial taps change the settings without judging them. The
 * stop button reports here, and the answer goes to the timer as `Clear` or `Bomb`. Once solved,
 * the panel ignores dials and button alike.
 */
#include "game/panels/input_panel_bomb.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/panels/bomb_timer.h"

namespace game {

void ButtonStop::OnTapRelease() {
    if (isPress) return;
    // Set before reporting, so further taps are dropped for as long as the flag stays on.
    isPress = true;
    world().SendMessage(gameObject().parent(), "ButtonStopTapped");
}

void InputPanelBomb::Awake() {
    BindButtons<InputPanelBombButton>(buttons, button_idx, "dial");
}

void InputPanelBomb::OnEnable() {
    eng::LogInfo("Bomb OnEnabled");
    LoadCleared();
    LoadButtons(buttons, button_idx);
    ShowLamp();
    // A solved panel must not start the defused bomb again.
    if (isCleared != 0) return;
    eng::GameObject* bomb = objBomb.get();
    auto* timer = bomb ? bomb->GetComponent<BombTimer>() : nullptr;
    if (!timer) {
        eng::LogError(Who() + ": objBomb has no BombTimer");
        return;
    }
    // A running countdown is left alone, because `StartTimer` would put it back to the full time.
    // Closing and reopening the panel thus wins the player nothing.
    if (timer->paused) world().SendMessage(bomb, "StartTimer");
}

void InputPanelBomb::OnDisable() {
    SaveData();
}

void InputPanelBomb::SaveData() {
    SaveStep(button_idx);
}

// The index is used unchecked below, so ParseDialInput has to reject one outside the dial count it
// is given.
void InputPanelBomb::ButtonTapped(const std::string& info) {
    auto input = ParseDialInput(Who(), info, buttons.size());
    if (!input || isCleared != 0) return;
    InputPanelBombButton* dial = buttons[input->index].scr;
    if (!dial) {
        eng::LogError(Who() + ": dial " + std::to_string(input->index) + " cannot step");
        return;
    }
    SoundManager::PlaySound(soundSwitch);
    dial->SetNextPanel(input->direction);
    // The setting is read back from the dial instead of being worked out here, so the judged value
    // matches the dial. It is stored when the panel is disabled.
    button_idx[input->index] = dial->GetSelectedIndex();
}

void InputPanelBomb::ButtonStopTapped() {
    if (isCleared != 0) return;
    SoundManager::PlaySound(soundSwitch);
    // The button's tap handler replaced the usual press, so the pressed look is asked for here.
    world().SendMessage(buttonOk.get(), "ButtonPress");
    if (CheckAnswer()) {
        Clear();
        world().SendMessage(objBomb.get(), "Clear");
    } else {
        // A single wrong judgement sets the bomb off, however much time is left.
        world().SendMessage(objBomb.get(), "Bomb");
    }
}

bool InputPanelBomb::CheckAnswer() {
    return AllAtAnswer(button_idx, buttons);
}

void InputPanelBomb::Clear() {
    SolvedStep();
}

}  // namespace game

using namespace game;

// `scr` is not registered: it is a pointer found at run time, not scene data.
ENG_RECORD(ButtonDataBomb) {
    r.Field("button", &ButtonDataBomb::button, "the dial's object (with an `InputPanelBombButton`)")
        .Field("ans", &ButtonDataBomb::ans, "the dial's right setting");
}

ENG_COMPONENT(ButtonStop) {
    t.Doc(
        "The bomb panel's stop button: a push button whose tap reports to the panel; the panel "
        "presses it when it judges.");
    // `ButtonPress` is listed because the panel sends it by name when it judges.
    t.Base<PushButton>()
        .Handler("OnTapRelease", &ButtonStop::OnTapRelease)
        .Handler("ButtonPress", &ButtonStop::ButtonPress);
}
ENG_COMPONENT(InputPanelBomb) {
    t.Doc(
         "The defusal panel: dials set freely, judged all at once by the stop button; right "
         "settings defuse the bomb timer on `objBomb`, wrong ones set it off.")
        .Keys(
            "reads and writes `<_name>_isCleared` and `<_name>_Num0`..`<_name>_NumN`, one per "
            "entry of `buttons`.");
    PanelCommonFields(t);
    t.Field("buttons", &InputPanelBomb::buttons, "the dials")
        .Field("buttonOk", &InputPanelBomb::buttonOk, "the stop button")
        .Field("objBomb", &InputPanelBomb::objBomb, "the object with the `BombTimer`")
        .Handler("ButtonTapped", &InputPanelBomb::ButtonTapped,
                 "a step of one of its buttons (they send it): \"dial,up\" or \"dial,down\"")
        .Handler("ButtonStopTapped", &InputPanelBomb::ButtonStopTapped,
                 "judges the dials (the stop button sends it)");
}
