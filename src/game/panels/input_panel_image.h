#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/settings.h"
#include "game/panels/panel.h"
#include "game/panels/panel_buttons.h"

namespace game {

struct ButtonData {
    eng::ObjRef button;
    int32_t ans = 0;
    InputPanelImageButton* scr = nullptr;
};

// A row of picture dials, solved when every dial shows its right picture: checked after each
// step, or only on the OK button when `okButton` is set. Solving can send clear messages and
// move on at once; with `OpenWithClear` a solved panel forwards each time its view opens.
class InputPanelImage : public Panel {
  public:
    bool okButton = false;
    eng::ObjRef buttonOk;
    std::vector<ButtonData> buttons;
    bool OpenWithClear = false;
    bool SendMessageWithClear = false;
    std::vector<clsSendMessageWithClear> arrSendMessageWithClear;
    std::vector<int32_t> button_idx;
    std::vector<clsRequirement> preRequestment;
    eng::ObjRef parent;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SaveData() override;
    virtual void ButtonTapped(const std::string& info);
    virtual void Ok();
    virtual void Open();
    virtual bool CheckAnswer();
    virtual void Clear();

  private:
    void Forward();
};

}  // namespace game
