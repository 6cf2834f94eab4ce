#pragma once

#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "game/panels/panel.h"

namespace game {

// The keypad: keys fill the digit windows in order, the enter key ("ok") compares them with
// `ans`. Only the cleared key is stored; a half-typed code is lost on leaving.
class InputPanelNum : public Panel {
  public:
    std::string ans;
    std::vector<eng::CompRef<eng::Text>> _text;
    int32_t idx = 0;

    InputPanelNum() { lampsRequired_ = true; }

    void OnEnable() override;
    void OnDisable() override;
    virtual void ResetText();
    // Scene use only: "O" and "K" in the last two windows.
    virtual void SetClearedText();
    void SaveData() override;
    virtual void ButtonTapped(const std::string& v);
    virtual void Open();
    virtual bool CheckAnswer();
    virtual void Clear();
    virtual void PlaySound(const eng::CompRef<eng::AudioSource>& s);

  private:
    void SetWindow(size_t i, const std::string& s);
};

// A key: sends its value `v` to the keypad; "ok" is the enter key.
class InputPanelNumButton : public eng::Component {
  public:
    std::string v;
    virtual void OnTapRelease();
};

}  // namespace game
