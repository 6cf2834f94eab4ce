#include "game/panels/input_panel_tsumami.h"

#include <cmath>

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/sound_manager.h"

namespace game {

void InputPanelTsumamiButton::Init(int32_t _no) {
    no = _no;
}

// While isPress is set, taps are ignored. It is separate from the panel's EnableButtons and
// DisableButtons, which switch whole objects on and off.
void InputPanelTsumamiButton::OnTapRelease() {
    if (isPress) return;
    world().SendMessage(gameObject().parent(), "ButtonTapped", no);
}

void InputPanelTsumamiButton::EnableButton() {
    isPress = false;
}

void InputPanelTsumamiButton::DisableButton() {
    isPress = true;
}

void InputPanelTsumami::Awake() {
    ansBuffer.clear();
    for (size_t i = 0; i < buttons.size(); ++i) {
        eng::GameObject* b = buttons[i].button.get();
        buttons[i].scr = b ? b->GetComponent<InputPanelTsumamiButton>() : nullptr;
        if (buttons[i].scr)
            buttons[i].scr->Init(static_cast<int32_t>(i));
        else
            eng::LogError(Who() + ": button " + std::to_string(i) +
                          " has no InputPanelTsumamiButton");
    }
}

void InputPanelTsumami::OnEnable() {
    LoadData();
    ansBuffer.clear();
    if (isCleared != 0) {
        SetLampCleared();
    } else {
        SetLampNotCleared();
        // If the view closed during a turn, the buttons are still hidden, and InitTsumami below
        // cancels the rotation whose completion would have led to showing them.
        EnableButtons();
    }
    InitTsumami();
}

void InputPanelTsumami::OnDisable() {
    SaveData();
}

void InputPanelTsumami::SaveData() {
    SaveStep();
}

void InputPanelTsumami::LoadData() {
    LoadCleared();
}

void InputPanelTsumami::ButtonTapped(int32_t no) {
    if (isCleared != 0) {
        Open();
        return;
    }
    // An empty answer would match the first turn.
    if (ans.empty()) {
        eng::LogError(Who() + ": the answer list ans is empty, so the panel cannot be solved");
        return;
    }
    DisableButtons();
    if (!ansBuffer.empty() && ansBuffer.size() >= ans.size()) ansBuffer.erase(ansBuffer.begin());
    if (ansBuffer.size() < ans.size()) ansBuffer.push_back(no);
    SoundManager::PlaySound(soundSwitch);
    RotateTsumami(no);
}

void InputPanelTsumami::Open() {
    OpenStep(gameObject().parent(), isCleared != 0);
}

// A full buffer is emptied whatever the verdict, so a second call for the same turn would give
// "NG". With ans {0, 1}, the buffer {0} gives "NG" and is kept, while {0, 0} gives "NG_RESET" and
// is cleared.
std::string InputPanelTsumami::CheckAnswer() {
    if (ansBuffer.size() != ans.size()) return "NG";
    bool right = ansBuffer == ans;
    ansBuffer.clear();
    return right ? "OK" : "NG_RESET";
}

void InputPanelTsumami::TurnTo(float angle, const char* message) {
    eng::GameObject* knob = tsumami.get();
    if (!knob) throw std::runtime_error(Who() + ": tsumami is not set");
    eng::RotateTween tw;
    tw.target = knob;
    tw.to = angle;
    tw.duration = kTurnSeconds;
    tw.completeTarget = &gameObject();
    // The message comes back to this object by name, so it must match a handler registered below.
    tw.completeMessage = message;
    world().RotateTo(std::move(tw));
}

void InputPanelTsumami::InitTsumami() {
    eng::GameObject* knob = tsumami.get();
    if (!knob) throw std::runtime_error(Who() + ": tsumami is not set");
    // A turn left running when the view closed must not carry on from the old angle; an
    // instant rotation replaces it without a completion message.
    eng::RotateTween stop;
    stop.target = knob;
    stop.to = 0;
    stop.duration = 0;
    world().RotateTo(std::move(stop));
    knob->transform.localEulerAngles.z = 0;
}

void InputPanelTsumami::RotateTsumami(int32_t no) {
    eng::GameObject* knob = tsumami.get();
    if (!knob) throw std::runtime_error(Who() + ": tsumami is not set");
    // fmod keeps the sign, so a negative angle is lifted by a full turn: -45 becomes 315. The
    // target itself is not wrapped, so button 0 then aims at 360 and the others at 270.
    float angle = std::fmod(knob->transform.localEulerAngles.z, 360.0f);
    if (angle < 0) angle += 360.0f;
    TurnTo(no == 0 ? angle + 45.0f : angle - 45.0f, "TsumamiRotationEnd");
}

void InputPanelTsumami::OnTsumamiRotationEnd() {
    StartSequence(TsumamiRotationEnd());
}

eng::Sequence InputPanelTsumami::TsumamiRotationEnd() {
    std::string result = CheckAnswer();
    // An unmet requirement is treated as a wrong answer, so the knob returns to 0 and the player
    // starts over.
    if (result == "OK" && !clsRequirement::IsSatisfy(preRequestment)) result = "NG_RESET";
    if (result == "OK") {
        co_await eng::Wait(kJudgeSeconds);
        Clear();
    } else if (result == "NG_RESET") {
        co_await eng::Wait(kJudgeSeconds);
        SoundManager::PlaySound(soundNG);
        // This turn completes with EnableButtons instead of TsumamiRotationEnd, so the return to 0
        // is not judged as a press.
        TurnTo(0, "EnableButtons");
    } else {
        EnableButtons();
    }
}

void InputPanelTsumami::EnableButtons() {
    for (auto& b : buttons)
        if (auto* o = b.button.get()) o->SetActive(true);
}

void InputPanelTsumami::DisableButtons() {
    for (auto& b : buttons)
        if (auto* o = b.button.get()) o->SetActive(false);
}

void InputPanelTsumami::Clear() {
    SolvedStep();
}

}  // namespace game

using namespace game;

ENG_RECORD(ButtonTsumamiData) {
    r.Field("button", &ButtonTsumamiData::button,
            "the button's object (with an `InputPanelTsumamiButton`)");
}

ENG_COMPONENT(InputPanelTsumamiButton) {
    t.Doc("A turn button of the knob panel; reports its index `no`.");
    t.Field("no", &InputPanelTsumamiButton::no,
            "the button's index (0 turns one way, the others the other)")
        .Field("isPress", &InputPanelTsumamiButton::isPress, "whether it is disabled for now")
        .Handler("OnTapRelease", &InputPanelTsumamiButton::OnTapRelease)
        .Handler("EnableButton", &InputPanelTsumamiButton::EnableButton)
        .Handler("DisableButton", &InputPanelTsumamiButton::DisableButton);
}
ENG_COMPONENT(InputPanelTsumami) {
    t.Doc(
         "A knob turned 45 degrees per press. Once as many presses as `ans` has are recorded they "
         "are judged: right solves the panel, wrong turns the knob back to 0.")
        .Keys("reads and writes `<_name>_isCleared`. Reads the keys of `preRequestment`.");
    PanelCommonFields(t);
    PanelOpenFields(t);
    t.Field("buttons", &InputPanelTsumami::buttons, "the turn buttons")
        .Field("soundNG", &InputPanelTsumami::soundNG, "the sound of a wrong judgement")
        .Field("ans", &InputPanelTsumami::ans, "the right presses, by button index")
        .Field("tsumami", &InputPanelTsumami::tsumami, "the knob turned")
        .Field("preRequestment", &InputPanelTsumami::preRequestment,
               "what must hold for the panel to be solved")
        .Handler("ButtonTapped", &InputPanelTsumami::ButtonTapped, "a press of that turn button")
        .Handler("Open", &InputPanelTsumami::Open,
                 "the open step: leaves for `nextFrame` once solved")
        .Handler("TsumamiRotationEnd", &InputPanelTsumami::OnTsumamiRotationEnd,
                 "the knob's turn is over (its tween sends it)")
        .Handler("EnableButtons", &InputPanelTsumami::EnableButtons, "shows the turn buttons")
        .Handler("DisableButtons", &InputPanelTsumami::DisableButtons, "hides them");
}
