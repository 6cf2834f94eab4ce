#include "game/panels/input_panel_seq.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/sound_manager.h"

namespace game {

void InputPanelSeqButton::Init(int32_t _no) {
    no = _no;
    sr = gameObject().GetComponent<eng::SpriteRenderer>();
}

void InputPanelSeqButton::Pressed() {
    world().SendMessage(gameObject().parent(), "ButtonTapped", no);
}

void InputPanelSeq::Awake() {
    ansBuffer.clear();
    for (size_t i = 0; i < buttons.size(); ++i) {
        eng::GameObject* b = buttons[i].button.get();
        buttons[i].scr = b ? b->GetComponent<InputPanelSeqButton>() : nullptr;
        // A button without the component is logged and left with a null scr, which OnEnable skips.
        if (buttons[i].scr)
            buttons[i].scr->Init(static_cast<int32_t>(i));
        else
            eng::LogError(Who() + ": button " + std::to_string(i) + " has no InputPanelSeqButton");
    }
}

void InputPanelSeq::OnEnable() {
    LoadCleared();
    for (auto& b : buttons)
        if (b.scr) b.scr->InitButton();
    ansBuffer.clear();
    ShowLamp();
}

void InputPanelSeq::OnDisable() {
    SaveData();
}

void InputPanelSeq::SaveData() {
    SaveStep();
}

void InputPanelSeq::ButtonTapped(int32_t no) {
    if (isCleared != 0) {
        Open();
        return;
    }
    if (no < 0 || static_cast<size_t>(no) >= buttons.size()) {
        eng::LogError(Who() + ": ButtonTapped " + std::to_string(no) + " names no button");
        return;
    }
    // An empty answer would match the first press.
    if (ans.empty()) {
        eng::LogError(Who() + ": the answer list ans is empty, so the panel cannot be solved");
        return;
    }
    SoundManager::PlaySound(soundSwitch);
    world().SendMessage(buttons[static_cast<size_t>(no)].button.get(), "ButtonPress");
    if (SendMessageOnButtonTapped)
        world().SendMessage(objSendMessageOnButtonTapped.get(), "ButtonPress", no);
    // Dropping the oldest press lets the right order count after a false start. With ans {2, 0, 1}
    // and a buffer of {1, 2, 0}, pressing 1 drops the front to give {2, 0}, then appends to give
    // {2, 0, 1}, which matches.
    if (!ansBuffer.empty() && ansBuffer.size() >= ans.size()) ansBuffer.erase(ansBuffer.begin());
    if (ansBuffer.size() < ans.size()) ansBuffer.push_back(no);
    if (CheckAnswer()) Clear();
}

void InputPanelSeq::Open() {
    OpenStep(gameObject().parent(), isCleared != 0);
}

bool InputPanelSeq::CheckAnswer() {
    return ansBuffer == ans;
}

void InputPanelSeq::Clear() {
    // An unmet requirement leaves the buffer as it is; the next press slides it on, so the order
    // has to match anew.
    if (!clsRequirement::IsSatisfy(preRequestment)) return;
    SolvedStep();
    // Open still checks OpenAfterClear, so this flag alone does not move the player on.
    if (OpenAfterClearAuto) Open();
}

}  // namespace game

using namespace game;

ENG_RECORD(ButtonSeqData) {
    r.Field("button", &ButtonSeqData::button,
            "the button's object (with an `InputPanelSeqButton`)");
}

ENG_COMPONENT(InputPanelSeqButton) {
    t.Doc("A button of the sequence panel with its pressed look; reports its index `no`.");
    t.Field("spriteON", &InputPanelSeqButton::spriteON, "the pressed look")
        .Field("no", &InputPanelSeqButton::no, "the button's index")
        .Field("isPress", &InputPanelSeqButton::isPress, "whether it is down")
        .Handler("OnTapRelease", &InputPanelSeqButton::OnTapRelease)
        .Handler("ButtonPress", &InputPanelSeqButton::ButtonPress);
}
ENG_COMPONENT(InputPanelSeq) {
    t.Doc(
         "Buttons pressed in order: the panel keeps the latest presses, as many as `ans` has, and "
         "is solved the moment they equal `ans` (and `preRequestment` holds).")
        .Keys("reads and writes `<_name>_isCleared`. Reads the keys of `preRequestment`.");
    PanelCommonFields(t);
    PanelOpenFields(t);
    t.Field("buttons", &InputPanelSeq::buttons, "the buttons")
        .Field("OpenAfterClearAuto", &InputPanelSeq::OpenAfterClearAuto,
               "whether solving opens `nextFrame` at once")
        .Field("ans", &InputPanelSeq::ans, "the right order, by button index")
        .Field("preRequestment", &InputPanelSeq::preRequestment,
               "what must hold for the panel to be solved")
        .Field("SendMessageOnButtonTapped", &InputPanelSeq::SendMessageOnButtonTapped,
               "whether each press is sent on as `ButtonPress` with its index")
        .Field("objSendMessageOnButtonTapped", &InputPanelSeq::objSendMessageOnButtonTapped,
               "the object the presses are sent to")
        .Handler("ButtonTapped", &InputPanelSeq::ButtonTapped,
                 "a press of that button (the buttons send it)")
        .Handler("Open", &InputPanelSeq::Open, "the open step: leaves for `nextFrame` once solved");
}
