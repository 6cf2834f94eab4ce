#pragma once

#include <cstdint>
#include <vector>

#include "game/core/settings.h"
#include "game/panels/panel.h"
#include "game/panels/panel_buttons.h"

namespace game {

// A button of the sequence panel with its pressed look; reports its index `no`.
class InputPanelSeqButton : public SpritePressButton {
  public:
    int32_t no = 0;
    virtual void Init(int32_t _no);

  protected:
    void Pressed() override;
};

struct ButtonSeqData {
    eng::ObjRef button;
    InputPanelSeqButton* scr = nullptr;
};

// Buttons pressed in order: the panel keeps the latest presses, as many as `ans` has, and is
// solved the moment they equal `ans` (and `preRequestment` holds). Presses can be mirrored
// to another object as "ButtonPress" with the index.
class InputPanelSeq : public Panel {
  public:
    std::vector<ButtonSeqData> buttons;
    bool OpenAfterClearAuto = false;
    std::vector<int32_t> ans;
    std::vector<int32_t> ansBuffer;
    std::vector<clsRequirement> preRequestment;
    bool SendMessageOnButtonTapped = false;
    eng::ObjRef objSendMessageOnButtonTapped;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SaveData() override;
    virtual void ButtonTapped(int32_t no);
    virtual void Open();
    virtual bool CheckAnswer();
    virtual void Clear();
};

}  // namespace game
