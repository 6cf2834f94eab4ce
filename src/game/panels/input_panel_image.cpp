/*
 * Runs a row of picture dials whose right setting opens the way to another view. A dial tap steps
 * one dial and, without an OK button, judges the row at once; otherwise Ok does the judging. A
 * right answer goes through Clear, which can still refuse it while `preRequestment` is not met.
 * After solving, a tap or Ok leads to Open, and with `OpenWithClear` the panel moves on by itself.
 */
#include "game/panels/input_panel_image.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/sound_manager.h"

namespace game {

void InputPanelImage::Awake() {
    // Kept because the parent is the view that gets closed when the panel moves on.
    parent = gameObject().parent();
    BindButtons<InputPanelImageButton>(buttons, button_idx, "dial");
}

void InputPanelImage::OnEnable() {
    LoadCleared();
    LoadButtons(buttons, button_idx);
    ShowLamp();
    // Comes last because Forward switches off the parent, and this panel with it.
    if (OpenWithClear && isCleared != 0) Forward();
}

void InputPanelImage::OnDisable() {
    SaveData();
}

void InputPanelImage::SaveData() {
    SaveStep(button_idx);
}

// `nextFrame` is checked before the parent closes; otherwise a missing one would leave the player
// with no view at all.
void InputPanelImage::Forward() {
    eng::GameObject* next = nextFrame.get();
    if (!next) {
        eng::LogError(Who() + ": no nextFrame to open");
        return;
    }
    if (auto* p = parent.get()) p->SetActive(false);
    next->SetActive(true);
}

void InputPanelImage::ButtonTapped(const std::string& info) {
    auto input = ParseDialInput(Who(), info, buttons.size());
    // Unreadable input is dropped even on a solved panel; any valid dial tap there counts as a
    // wish to move on.
    if (!input) return;
    if (isCleared != 0) {
        Open();
        return;
    }
    InputPanelImageButton* dial = buttons[input->index].scr;
    // A dial without its component is logged and left as it is, with neither sound nor judgement.
    if (!dial) {
        eng::LogError(Who() + ": dial " + std::to_string(input->index) + " cannot step");
        return;
    }
    SoundManager::PlaySound(soundSwitch);
    dial->SetNextPanel(input->direction);
    button_idx[input->index] = dial->GetSelectedIndex();
    // With `okButton` set, the step is just recorded and Ok judges later.
    if (!okButton && CheckAnswer()) Clear();
}

void InputPanelImage::Ok() {
    if (isCleared != 0) {
        Open();
        return;
    }
    world().SendMessage(buttonOk.get(), "ButtonPress");
    // The wrong sound depends on the dials alone: right dials with an unmet requirement stay
    // silent, since Clear simply returns.
    if (CheckAnswer()) {
        Clear();
    } else {
        SoundManager::PlaySound(soundNG);
    }
}

void InputPanelImage::Open() {
    OpenStep(parent.get(), isCleared != 0);
}

bool InputPanelImage::CheckAnswer() {
    return AllAtAnswer(button_idx, buttons);
}

void InputPanelImage::Clear() {
    // Nothing is stored on refusal, so the panel stays unsolved and the same dials can be judged
    // again once the requirement holds.
    if (!clsRequirement::IsSatisfy(preRequestment)) return;
    SolvedStep();
    // Messages go out in list order, after the solved step and before Forward, so they are sent
    // while the view is still open.
    if (SendMessageWithClear)
        for (auto& m : arrSendMessageWithClear)
            world().SendMessage(m.obj.get(), m.func);
    // Without this flag the view stays, and the next tap or Ok opens `nextFrame`.
    if (OpenWithClear) Forward();
}

}  // namespace game

using namespace game;

// `scr` is left out, being a run-time pointer and not scene data.
ENG_RECORD(ButtonData) {
    r.Field("button", &ButtonData::button, "the dial's object (with an `InputPanelImageButton`)")
        .Field("ans", &ButtonData::ans, "the dial's right picture, by index");
}

ENG_COMPONENT(InputPanelImage) {
    t.Doc(
         "A row of picture dials, solved when every dial shows its right picture: checked after "
         "each step, or only on the OK button when `okButton` is set. Solving can send clear "
         "messages and move on at once; with `OpenWithClear` a solved panel forwards each time its "
         "view opens.")
        .Keys(
            "reads and writes `<_name>_isCleared` and `<_name>_Num0`..`<_name>_NumN`, one per "
            "entry of `buttons`. Reads the keys of `preRequestment`.");
    // `button_idx` and `parent` are not registered: the first is loaded from the stored keys, the
    // second is taken in Awake.
    PanelCommonFields(t);
    PanelOpenFields(t);
    t.Field("okButton", &InputPanelImage::okButton, "whether only the OK button judges")
        .Field("buttonOk", &InputPanelImage::buttonOk, "the OK button")
        .Field("buttons", &InputPanelImage::buttons, "the dials")
        .Field("OpenWithClear", &InputPanelImage::OpenWithClear,
               "whether a solved panel opens `nextFrame` each time its view opens")
        .Field("SendMessageWithClear", &InputPanelImage::SendMessageWithClear,
               "whether solving sends `arrSendMessageWithClear`")
        .Field("arrSendMessageWithClear", &InputPanelImage::arrSendMessageWithClear,
               "the messages sent on solving")
        .Field("soundNG", &InputPanelImage::soundNG, "the sound of a wrong judgement")
        .Field("preRequestment", &InputPanelImage::preRequestment,
               "what must hold for the panel to be solved")
        .Handler("ButtonTapped", &InputPanelImage::ButtonTapped,
                 "a step of one of its buttons (they send it): \"dial,up\" or \"dial,down\"")
        .Handler("Ok", &InputPanelImage::Ok, "judges the dials (the OK button sends it)")
        .Handler("Open", &InputPanelImage::Open,
                 "the open step: leaves for `nextFrame` once solved");
}
