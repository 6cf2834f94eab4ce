#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/time/sequence.h"
#include "game/core/settings.h"
#include "game/panels/panel.h"

namespace game {

// A turn button of the knob panel; reports its index `no` while `isPress` is clear.
class InputPanelTsumamiButton : public eng::Component {
  public:
    int32_t no = 0;
    bool isPress = false;

    virtual void Init(int32_t _no);
    virtual void OnTapRelease();
    virtual void EnableButton();
    virtual void DisableButton();
};

struct ButtonTsumamiData {
    eng::ObjRef button;
    InputPanelTsumamiButton* scr = nullptr;
};

// A knob turned 45 degrees per press (button 0 one way, the others the other way). Once as
// many presses as `ans` has are recorded they are judged: right solves the panel, wrong turns
// the knob back to 0. The buttons are hidden while a turn or a judgement runs.
class InputPanelTsumami : public Panel {
  public:
    static constexpr double kTurnSeconds = 0.3;
    static constexpr double kJudgeSeconds = 0.4;

    std::vector<ButtonTsumamiData> buttons;
    std::vector<int32_t> ans;
    std::vector<int32_t> ansBuffer;
    eng::ObjRef tsumami;
    std::vector<clsRequirement> preRequestment;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SaveData() override;
    virtual void LoadData();
    virtual void ButtonTapped(int32_t no);
    virtual void Open();
    // "OK", "NG" (not enough presses yet) or "NG_RESET".
    virtual std::string CheckAnswer();
    virtual void InitTsumami();
    virtual void RotateTsumami(int32_t no);
    virtual eng::Sequence TsumamiRotationEnd();
    virtual void EnableButtons();
    virtual void DisableButtons();
    virtual void Clear();

    // The tween's completion message starts the judgement.
    void OnTsumamiRotationEnd();

  private:
    void TurnTo(float angle, const char* message);
};

}  // namespace game
