#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/game_object.h"

namespace game {

// What every puzzle panel shares: the panel name its progress keys are formed from, the
// cleared flag, the lamp, the sounds, the save step and the open step. Each panel kind
// registers the fields it has and keeps its own differences (which lamps it needs, what
// counts as solved for the open step).
class Panel : public eng::Component {
  public:
    std::string _name;
    int32_t isCleared = 0;
    bool OpenAfterClear = false;
    eng::ObjRef nextFrame;
    eng::ObjRef lampOK;
    eng::ObjRef lampNG;
    eng::CompRef<eng::AudioSource> soundSwitch;
    eng::CompRef<eng::AudioSource> soundOK;
    eng::CompRef<eng::AudioSource> soundNG;
    eng::CompRef<eng::AudioSource> soundOpen;

    std::string ClearedKey() const { return _name + "_isCleared"; }
    // The key of button i's setting: the panel name, "_Num" and i in decimal.
    std::string SettingsKey(size_t i) const { return _name + "_Num" + std::to_string(i); }

    virtual void SetLampCleared();
    virtual void SetLampNotCleared();
    // Writes the panel's settings and cleared key; each kind knows its settings.
    virtual void SaveData() {}

  protected:
    // The number and item panels cannot work without both lamp objects.
    bool lampsRequired_ = false;

    // "InputPanelNum Safe on /FrameManager/...": who a log line is about.
    std::string Who() const;
    void LoadCleared();
    // The solved step of the dial and socket panels: solved sound, cleared flag, save, lamp.
    void SolvedStep();
    // The lamp that matches the cleared flag.
    void ShowLamp() {
        if (isCleared != 0)
            SetLampCleared();
        else
            SetLampNotCleared();
    }
    // Finds each dial's (or socket's) button component and gives it its index.
    template <class ButtonT, class DataT>
    void BindButtons(std::vector<DataT>& buttons, std::vector<int32_t>& idx, const char* what) {
        idx.assign(buttons.size(), 0);
        for (size_t i = 0; i < buttons.size(); ++i) {
            eng::GameObject* b = buttons[i].button.get();
            buttons[i].scr = b ? b->GetComponent<ButtonT>() : nullptr;
            if (buttons[i].scr)
                buttons[i].scr->Init(static_cast<int32_t>(i));
            else
                eng::LogError(Who() + ": " + what + " " + std::to_string(i) + " has no " +
                              ButtonT::kTypeName);
        }
    }
    // Reads every button's stored setting, then shows them all.
    template <class DataT>
    void LoadButtons(std::vector<DataT>& buttons, std::vector<int32_t>& idx) {
        for (size_t i = 0; i < buttons.size(); ++i)
            idx[i] = ReadSetting(i);
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].scr) buttons[i].scr->SetPanelIndex(idx[i]);
    }
    int32_t ReadSetting(size_t i) const;
    // Whether every dial or socket shows its answer.
    template <class B>
    static bool AllAtAnswer(const std::vector<int32_t>& idx, const std::vector<B>& buttons) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (i >= idx.size() || idx[i] != buttons[i].ans) return false;
        return true;
    }
    // Writes the cleared key and the given settings keys, then saves the whole store.
    void SaveStep(const std::vector<int32_t>& settings = {});
    // The open step: leave `view` for `nextFrame` with the open sound, when allowed.
    void OpenStep(eng::GameObject* view, bool solved);

  private:
    void SetLamps(bool ok);
};

// Splits a dial's "index,direction" text. Gives nothing, after an error line naming the
// panel and the text, when the index is not a decimal number below `count`.
struct DialInput {
    size_t index;
    std::string direction;
};
std::optional<DialInput> ParseDialInput(const std::string& who, const std::string& info,
                                        size_t count);

// The fields every panel kind carries under the same names.
template <class T>
void PanelCommonFields(eng::TypeBuilder<T>& t) {
    t.Field("_name", &T::_name,
            "the panel's name; its keys are `<_name>_isCleared` and `<_name>_Num<i>`")
        .Field("isCleared", &T::isCleared, "whether it is solved (loaded from `<_name>_isCleared`)")
        .Field("lampOK", &T::lampOK, "the lamp shown once solved")
        .Field("lampNG", &T::lampNG, "the lamp shown before")
        .Field("soundSwitch", &T::soundSwitch, "the sound of a dial or key step")
        .Field("soundOK", &T::soundOK, "the sound of the solving");
}

// The fields of a panel with an open step.
template <class T>
void PanelOpenFields(eng::TypeBuilder<T>& t) {
    t.Field("OpenAfterClear", &T::OpenAfterClear, "whether solving opens `nextFrame` at once")
        .Field("nextFrame", &T::nextFrame, "the view opened by the open step")
        .Field("soundOpen", &T::soundOpen, "the sound of the open step");
}

}  // namespace game
