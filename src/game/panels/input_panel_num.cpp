#include "game/panels/input_panel_num.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/room/solve_flash.h"

namespace game {

namespace {
// The i-th character of a UTF-8 text (an answer may hold kana), or empty past its end.
std::string CharAt(const std::string& s, size_t i) {
    size_t at = 0;
    for (size_t n = 0; at < s.size(); ++n) {
        size_t len = 1;
        // Bytes of the form 10xxxxxx continue a character, so they are taken in with its first
        // byte. In "あ1" the first character spans bytes 0 to 2, and i = 1 returns the byte at 3.
        while (at + len < s.size() && (static_cast<unsigned char>(s[at + len]) & 0xC0) == 0x80)
            ++len;
        if (n == i) return s.substr(at, len);
        at += len;
    }
    return {};
}
}  // namespace

void InputPanelNum::SetWindow(size_t i, const std::string& s) {
    if (auto* t = _text[i].get())
        t->text = s;
    else
        eng::LogError(Who() + ": digit window " + std::to_string(i) + " is not set");
}

void InputPanelNum::OnEnable() {
    LoadCleared();
    ResetText();
    if (isCleared == 1) {
        for (size_t i = 0; i < _text.size(); ++i)
            SetWindow(i, CharAt(ans, i));
        SetLampCleared();
    } else {
        SetLampNotCleared();
    }
}

void InputPanelNum::OnDisable() {
    SaveData();
}

void InputPanelNum::ResetText() {
    idx = 0;
    for (size_t i = 0; i < _text.size(); ++i)
        SetWindow(i, "");
}

void InputPanelNum::SetClearedText() {
    size_t n = _text.size();
    if (n < 2) {
        eng::LogError(Who() + ": SetClearedText needs two digit windows");
        return;
    }
    SetWindow(n - 2, "O");
    SetWindow(n - 1, "K");
}

void InputPanelNum::SaveData() {
    SaveStep();
}

void InputPanelNum::ButtonTapped(const std::string& v) {
    if (isCleared == 1) {
        Open();
        return;
    }
    if (v != "ok") {
        // Once the windows are full, further keys are dropped without a sound until "ok" is
        // pressed: with four windows, idx 4 accepts nothing.
        if (idx < 0 || static_cast<size_t>(idx) >= _text.size()) return;
        PlaySound(soundSwitch);
        SetWindow(static_cast<size_t>(idx), v);
        ++idx;
        return;
    }
    if (CheckAnswer()) {
        Clear();
    } else {
        PlaySound(soundNG);
        ResetText();
    }
}

void InputPanelNum::Open() {
    OpenStep(gameObject().parent(), isCleared == 1);
}

bool InputPanelNum::CheckAnswer() {
    // Blank windows add nothing, so "1", "2" and two blanks compare as "12".
    std::string typed;
    for (auto& t : _text)
        if (auto* text = t.get()) typed += text->text;
    return typed == ans;
}

void InputPanelNum::Clear() {
    PlaySound(soundOK);
    SolveFlash::Flash();
    isCleared = 1;
    SetLampCleared();
    SaveData();
}

void InputPanelNum::PlaySound(const eng::CompRef<eng::AudioSource>& s) {
    SoundManager::PlaySound(s);
}

void InputPanelNumButton::OnTapRelease() {
    // The message goes to the parent, so a key must sit directly under the keypad's object.
    world().SendMessage(gameObject().parent(), "ButtonTapped", v);
}

}  // namespace game

using namespace game;

ENG_COMPONENT(InputPanelNum) {
    t.Doc(
         "The keypad: keys fill the digit windows in order, the enter key (\"ok\") compares them "
         "with `ans`. Only the cleared key is stored; a half-typed code is lost on leaving.")
        .Keys("reads and writes `<_name>_isCleared`.");
    PanelCommonFields(t);
    PanelOpenFields(t);
    t.Field("ans", &InputPanelNum::ans, "the code")
        .Field("_text", &InputPanelNum::_text, "the digit windows")
        .Field("idx", &InputPanelNum::idx, "the next window to fill")
        .Field("soundNG", &InputPanelNum::soundNG, "the sound of a wrong code")
        .Handler("SetClearedText", &InputPanelNum::SetClearedText,
                 "shows \"O\" and \"K\" in the last two windows")
        .Handler("ButtonTapped", &InputPanelNum::ButtonTapped, "a key's value (the keys send it)")
        .Handler("Open", &InputPanelNum::Open, "the open step: leaves for `nextFrame` once solved");
}
ENG_COMPONENT(InputPanelNumButton) {
    t.Doc("A keypad key: a tap sends its value `v` to the keypad.");
    t.Field("v", &InputPanelNumButton::v, "the key's value: a digit, or \"ok\" for the enter key")
        .Handler("OnTapRelease", &InputPanelNumButton::OnTapRelease);
}
