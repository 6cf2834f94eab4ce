#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/time/sequence.h"
#include "game/panels/panel.h"
#include "game/panels/panel_buttons.h"
#include "game/views/push_button.h"

namespace game {

struct ButtonDataBomb {
    eng::ObjRef button;
    int32_t ans = 0;
    InputPanelBombButton* scr = nullptr;
};

// The stop button: a push button (pressed look `spriteON` for 0.1 s) whose tap reports to the
// panel instead of pressing; the panel presses it when it judges.
class ButtonStop : public PushButton {
  public:
    void OnTapRelease() override;
};

// The defusal panel: dials set freely, judged all at once by the stop button; right settings
// defuse the bomb timer on `objBomb`, wrong ones set it off. No open step.
class InputPanelBomb : public Panel {
  public:
    std::vector<ButtonDataBomb> buttons;
    eng::ObjRef buttonOk;
    std::vector<int32_t> button_idx;
    eng::ObjRef objBomb;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SaveData() override;
    virtual void ButtonTapped(const std::string& info);
    virtual void ButtonStopTapped();
    virtual bool CheckAnswer();
    virtual void Clear();
};

}  // namespace game
