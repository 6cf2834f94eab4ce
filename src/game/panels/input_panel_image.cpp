/*
 * Runs a puzzle of stepped picture dials. Awake binds the dials and sizes button_idx, which
 * OnEnable then fills from the settings store, so Awake has to come first. A tap steps one dial
 * and copies its new index into button_idx, the state that judging and saving both read. A right
 * set goes through Clear, which records progress before it notifies other objects or moves on.
 */
#include "game/panels/input_panel_image.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/sound_manager.h"

namespace game {

void InputPanelImage::Awake() {
    parent = gameObject().parent();
    BindButtons<InputPanelImageButton>(buttons, button_idx, "dial");
}

void InputPanelImage::OnEnable() {
    LoadCleared();
    LoadButtons(buttons, button_idx);
    ShowLamp();
    if (OpenWithClear && isCleared != 0) Forward();
}

void InputPanelImage::OnDisable() {
    SaveData();
}

void InputPanelImage::SaveData() {
    SaveStep(button_idx);
}

// Unlike the shared open step, this looks at neither OpenAfterClear nor the cleared flag and plays
// no sound; the callers decide when it applies. With no nextFrame the parent stays visible.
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
    if (!input) return;
    if (isCleared != 0) {
        Open();
        return;
    }
    InputPanelImageButton* dial = buttons[input->index].scr;
    if (!dial) {
        eng::LogError(Who() + ": dial " + std::to_string(input->index) + " cannot step");
        return;
    }
    SoundManager::PlaySound(soundSwitch);
    dial->SetNextPanel(input->direction);
    // The dial does the stepping, so its resulting index is read back rather than worked out here.
    button_idx[input->index] = dial->GetSelectedIndex();
    if (!okButton && CheckAnswer()) Clear();
}

void InputPanelImage::Ok() {
    if (isCleared != 0) {
        Open();
        return;
    }
    // The press is sent before judging, so a wrong answer gets it too.
    world().SendMessage(buttonOk.get(), "ButtonPress");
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
    // With the requirement unmet the panel stays unsolved, and judging waits for the next dial
    // step or OK press.
    if (!clsRequirement::IsSatisfy(preRequestment)) return;
    SolvedStep();
    if (SendMessageWithClear)
        for (auto& m : arrSendMessageWithClear)
            world().SendMessage(m.obj.get(), m.func);
    if (OpenWithClear) Forward();
}

}  // namespace game

using namespace game;

ENG_RECORD(ButtonData) {
    r.Field("button", &ButtonData::button).Field("ans", &ButtonData::ans);
}

ENG_COMPONENT(InputPanelImage) {
    PanelCommonFields(t);
    PanelOpenFields(t);
    t.Field("okButton", &InputPanelImage::okButton)
        .Field("buttonOk", &InputPanelImage::buttonOk)
        .Field("buttons", &InputPanelImage::buttons)
        .Field("OpenWithClear", &InputPanelImage::OpenWithClear)
        .Field("SendMessageWithClear", &InputPanelImage::SendMessageWithClear)
        .Field("arrSendMessageWithClear", &InputPanelImage::arrSendMessageWithClear)
        .Field("soundNG", &InputPanelImage::soundNG)
        .Field("preRequestment", &InputPanelImage::preRequestment)
        .Handler("ButtonTapped", &InputPanelImage::ButtonTapped)
        .Handler("Ok", &InputPanelImage::Ok)
        .Handler("Open", &InputPanelImage::Open);
}
