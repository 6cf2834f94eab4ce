#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/time/sequence.h"

namespace game {

// Holds a list of sprites for the picture dials that share it.
class ButtonSprites : public eng::Component {
  public:
    std::vector<std::string> sprites;
};

// A picture dial: shows one sprite of the list on `_sprites` and stands for its index.
class PictureDial : public eng::Component {
  public:
    eng::ObjRef _sprites;
    std::vector<std::string> sprites;
    int32_t no = 0;
    eng::CompRef<eng::SpriteRenderer> sr;
    int32_t idx = 0;

    // Called by the panel when the panel is created.
    virtual void Init(int32_t _no);
    // Shows sprite _idx; a dial without a sprite list ignores it.
    virtual void SetPanelIndex(int32_t _idx);
    virtual int32_t GetSelectedIndex() { return idx; }

  protected:
    std::string Who() const;
    bool hasSprites_ = false;
};

// A dial the player steps with a tap on it (up) or on its arrow children.
class SteppingDial : public PictureDial {
  public:
    virtual void SetNextPanel(const std::string& d);
    virtual void OnTapRelease();
    // Reports "no,d" to the panel as "ButtonTapped".
    virtual void UpDownTapped(const std::string& d);
};

class InputPanelImageButton : public SteppingDial {
  public:
    static constexpr const char* kTypeName = "InputPanelImageButton";
};
class InputPanelBombButton : public SteppingDial {
  public:
    static constexpr const char* kTypeName = "InputPanelBombButton";
};

// An item socket: a dial without stepping; a tap reports its index to the panel.
class InputPanelItemButton : public PictureDial {
  public:
    static constexpr const char* kTypeName = "InputPanelItemButton";
    virtual void OnTapRelease();
};

// An arrow child of a dial; its object's name ("up" or "down") is the direction it sends.
class ButtonUpDown : public eng::Component {
  public:
    virtual void OnTapRelease();
};

// A button with a pressed look: a tap is taken once, and when the panel answers with
// "ButtonPress" the button shows `spriteON` for 0.1 s; only then does it take taps again.
class SpritePressButton : public eng::Component {
  public:
    std::string spriteON;
    eng::CompRef<eng::SpriteRenderer> sr;
    bool isPress = false;

    void Awake() override;
    virtual void OnTapRelease();
    virtual void InitButton();
    virtual void ButtonPress();
    virtual eng::Sequence ButtonUp();

  protected:
    // What the taken tap tells the parent.
    virtual void Pressed() = 0;
};

// The image panel's OK button: sends "Ok" to its panel.
class ButtonOk : public SpritePressButton {
  protected:
    void Pressed() override;
};

// Asks its panel to perform the open step.
class ButtonOpen : public eng::Component {
  public:
    virtual void OnTapRelease();
};

// One clear message: `func` sent without argument to `obj` when a panel is solved.
struct clsSendMessageWithClear {
    eng::ObjRef obj;
    std::string func;
};

}  // namespace game
