#include "game/panels/panel_buttons.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace game {

std::string PictureDial::Who() const {
    return Type().name + " on " + gameObject().Path();
}

void PictureDial::Init(int32_t _no) {
    no = _no;
    sr = gameObject().GetComponent<eng::SpriteRenderer>();
    eng::GameObject* holder = _sprites.get();
    auto* list = holder ? holder->GetComponent<ButtonSprites>() : nullptr;
    hasSprites_ = list != nullptr;
    // The list is copied, so a later change to the holder's list does not reach this dial until
    // Init runs again.
    if (list)
        sprites = list->sprites;
    else
        eng::LogError(Who() + ": _sprites has no ButtonSprites");
}

void PictureDial::SetPanelIndex(int32_t _idx) {
    if (!hasSprites_) return;
    // A stored setting can come from a damaged save or an older room; the dial keeps what it
    // shows rather than point outside its list.
    if (_idx < 0 || static_cast<size_t>(_idx) >= sprites.size()) {
        eng::LogError(Who() + ": no sprite " + std::to_string(_idx) + " in a list of " +
                      std::to_string(sprites.size()));
        return;
    }
    // Stored before the renderer is looked up, so a dial without one still returns the new choice
    // from GetSelectedIndex.
    idx = _idx;
    if (auto* r = sr.get())
        r->sprite = sprites[static_cast<size_t>(_idx)];
    else
        eng::LogError(Who() + ": no SpriteRenderer to show sprite " + std::to_string(_idx));
}

void SteppingDial::SetNextPanel(const std::string& d) {
    auto n = static_cast<int32_t>(sprites.size());
    // Without pictures there is nothing to step through (Init has reported it).
    if (n == 0) return;
    // Steps wrap at both ends: with 4 sprites, "up" goes from 3 to 0 and "down" from 0 to 3. Other
    // text leaves `idx` alone and shows the same sprite again.
    if (d == "up") {
        idx = idx + 1;
        if (idx == n) idx = 0;
    } else if (d == "down") {
        idx = idx == 0 ? n - 1 : idx - 1;
    }
    SetPanelIndex(idx);
}

void SteppingDial::OnTapRelease() {
    UpDownTapped("up");
}

void SteppingDial::UpDownTapped(const std::string& d) {
    world().SendMessage(gameObject().parent(), "ButtonTapped", std::to_string(no) + "," + d);
}

// Sends the bare number `no`, where a stepping dial sends text such as "2,up" under the same
// message name.
void InputPanelItemButton::OnTapRelease() {
    world().SendMessage(gameObject().parent(), "ButtonTapped", no);
}

void ButtonUpDown::OnTapRelease() {
    world().SendMessage(gameObject().parent(), "UpDownTapped", gameObject().name());
}

void SpritePressButton::Awake() {
    sr = gameObject().GetComponent<eng::SpriteRenderer>();
}

void SpritePressButton::OnTapRelease() {
    if (isPress) return;
    // The lock closes before the message goes out and stays closed until InitButton opens it at
    // the end of ButtonUp.
    isPress = true;
    Pressed();
}

void SpritePressButton::InitButton() {
    if (auto* r = sr.get()) r->sprite.clear();
    isPress = false;
}

// Sets the lock itself as well, so the pressed look also works when no tap came before it.
void SpritePressButton::ButtonPress() {
    isPress = true;
    if (auto* r = sr.get()) r->sprite = spriteON;
    StartSequence(ButtonUp());
}

eng::Sequence SpritePressButton::ButtonUp() {
    co_await eng::Wait(0.1);
    InitButton();
}

void ButtonOk::Pressed() {
    world().SendMessage(gameObject().parent(), "Ok");
}

void ButtonOpen::OnTapRelease() {
    world().SendMessage(gameObject().parent(), "Open");
}

}  // namespace game

using namespace game;

namespace {
template <class T>
void DialFields(eng::TypeBuilder<T>& t) {
    t.Field("_sprites", &T::_sprites, "the object whose `ButtonSprites` lists the dial's pictures")
        .Field("no", &T::no, "the dial's index in its panel (set by the panel)")
        .Field("idx", &T::idx, "the picture shown now");
}
template <class T>
void SteppingDialTable(eng::TypeBuilder<T>& t) {
    DialFields(t);
    t.Handler("OnTapRelease", &T::OnTapRelease).Handler("UpDownTapped", &T::UpDownTapped);
}
}  // namespace

ENG_RECORD(clsSendMessageWithClear) {
    r.Field("obj", &clsSendMessageWithClear::obj, "the receiver")
        .Field("func", &clsSendMessageWithClear::func, "the named message, sent without argument");
}

ENG_COMPONENT(ButtonSprites) {
    t.Doc("Holds a list of pictures for the dials that share it.");
    t.Field("sprites", &ButtonSprites::sprites, "the pictures, by index");
}
ENG_COMPONENT(InputPanelImageButton) {
    t.Doc(
        "A picture dial of an `InputPanelImage`: a tap on it or on its arrows steps its picture.");
    SteppingDialTable(t);
}
ENG_COMPONENT(InputPanelBombButton) {
    t.Doc("A dial of an `InputPanelBomb`: a tap on it or on its arrows steps it.");
    SteppingDialTable(t);
}
ENG_COMPONENT(InputPanelItemButton) {
    t.Doc("A socket of an `InputPanelItem`: a tap reports its index to the panel.");
    DialFields(t);
    t.Handler("OnTapRelease", &InputPanelItemButton::OnTapRelease);
}
ENG_COMPONENT(ButtonUpDown) {
    t.Doc(
        "An arrow child of a dial; its object's name (\"up\" or \"down\") is the direction it "
        "steps.");
    t.Handler("OnTapRelease", &ButtonUpDown::OnTapRelease);
}
ENG_COMPONENT(ButtonOk) {
    t.Doc("The image panel's OK button: sends `Ok` to its panel, with a pressed look.");
    t.Field("spriteON", &ButtonOk::spriteON, "the pressed look")
        .Field("isPress", &ButtonOk::isPress, "whether it is down")
        .Handler("OnTapRelease", &ButtonOk::OnTapRelease)
        .Handler("ButtonPress", &ButtonOk::ButtonPress);
}
ENG_COMPONENT(ButtonOpen) {
    t.Doc("Asks its panel to perform the open step.");
    t.Handler("OnTapRelease", &ButtonOpen::OnTapRelease);
}
