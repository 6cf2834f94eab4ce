/*
 * Answers taps on switches, item sockets and buttons whose progress is kept in `Settings`, and
 * moves a shadow along with its target. The tap handlers read the stored keys to choose between
 * setting an item, opening another view and merely clicking. `ProjectorSwitch` and `SetTurtle` run
 * their taps as sequences, so that a move or a second picture can follow after a delay. On
 * enabling, the pictures are rebuilt from the keys, so a view that is opened again matches the
 * stored progress.
 */
#include "game/room/switches.h"

#include "engine/anim/motion.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/sound_manager.h"
#include "game/items/item_manager.h"
#include "game/items/view_move.h"

namespace game {

namespace {
constexpr double kProjectorDelay = 0.8;
constexpr double kTurtleSecondPicture = 0.5;
constexpr double kDisplayDelay = 0.1;

// An unset reference is skipped, so a scene may leave out a picture.
void Show(const eng::ObjRef& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}
}  // namespace

void ProjectorSwitch::OnEnable() {
    SetEnable();
}

// At most one of the two pictures shows: neither until the item's key is 1, then the first while
// `Switch_Num` is 0 and the second afterwards.
void ProjectorSwitch::SetEnable() {
    if (Settings::Get(_key) != 1) {
        Show(spSetSwitch1, false);
        Show(spSetSwitch2, false);
    } else if (Settings::Get("Switch_Num") != 0) {
        Show(spSetSwitch1, false);
        Show(spSetSwitch2, true);
    } else {
        Show(spSetSwitch1, true);
        Show(spSetSwitch2, false);
    }
}

void ProjectorSwitch::OnTapRelease() {
    StartSequence(Tap());
}

eng::Sequence ProjectorSwitch::Tap() {
    if (Settings::Get(_key) != 0) {
        // The switch turns once; later taps end here without a sound or a move.
        if (Settings::Get("Switch_Num") != 0) co_return;
        // Written before the wait, so a second tap within the 0.8 s stops at the check above and
        // does not start a second move.
        Settings::Set("Switch_Num", 1);
        SoundManager::PlaySound(soundChange);
        SetEnable();
        Settings::Save();
        co_await eng::Wait(kProjectorDelay);
        MoveTo(animFrame.get(), {}, "animFrame");
    } else if (ItemManager::IsSelect(_name)) {
        // Recording comes before `SetEnable`, which chooses the picture from the stored keys.
        Record();
        SoundManager::PlaySound(soundSet);
        SetEnable();
        Consume();
        Settings::Save();
    }
}

void SetTurtle::OnEnable() {
    SetEnable();
}

// Shows both pictures together, as the two-step appearance belongs only to the tap that sets the
// item.
void SetTurtle::SetEnable() {
    bool set = Settings::Get(_key) == 1;
    Show(spSet, set);
    Show(spSet2, set);
}

void SetTurtle::OnTapRelease() {
    StartSequence(Tap());
}

// Three cases in order: an item already set leads on to `nextFrame`, a fitting selected item is
// set, and otherwise the tap opens `nextFrameNC` if there is one.
eng::Sequence SetTurtle::Tap() {
    if (Settings::Get(_key) == 1) {
        MoveTo(nextFrame.get(), soundMove);
    } else if (AcceptsSelected()) {
        Record();
        Consume();
        // Saved before the wait, so the set item is kept even if the second step is never reached.
        // Enabling the view then shows both pictures.
        Settings::Save();
        SoundManager::PlaySound(soundSet);
        // Shown directly, since `SetEnable` would bring up the second picture at once.
        Show(spSet, true);
        co_await eng::Wait(kTurtleSecondPicture);
        SoundManager::PlaySound(soundSet2);
        Show(spSet2, true);
    } else if (nextFrameNC) {
        MoveTo(nextFrameNC.get(), soundNC, "nextFrameNC");
    }
}

// Adds a second key to what the base records. It does not save by itself, so the caller has to.
void DanroFire::Record() {
    SetItem_FrameMoveSync::Record();
    Settings::Set("isFire", 1);
}

// With `issLamp` 1 and `isOnLamp` 0, a tap sounds, presses and lights the lamp; the next tap
// passes neither test. With `issLamp` 0 each tap only sounds and presses, and the lamp stays off.
void LampSwitch::OnTapRelease() {
    if (Settings::Get("isOnLamp") != 1) {
        SoundManager::PlaySound(_sound);
        ButtonPress();
    }
    // Comes after the press on purpose: if `isOnLamp` were set first, the tap that lights the lamp
    // would be silent and show no press.
    if (Settings::Get("issLamp") == 1 && Settings::Get("isOnLamp") == 0) {
        Settings::Set("isOnLamp", 1);
        world().SendMessage(objLamp.get(), "Show");
        Settings::Save();
    }
}

void CarPushButton::OnEnable() {
    PushButton::OnEnable();
    // Takes the display straight from the stored key, so a view opened again shows it without the
    // delay or the "Pi" sound.
    Show(ekisyou, Settings::Get("CarSwitch_isPushed") != 0);
}

void CarPushButton::OnTapRelease() {
    if (Settings::Get("issBattery") != 0) {
        // With the battery in, the button works once; after that a tap gives neither sound nor
        // press.
        if (Settings::Get("CarSwitch_isPushed") != 0) return;
        Settings::Set("CarSwitch_isPushed", 1);
        // Stored before the display lights, so if the sequence is cut short `OnEnable` still shows
        // the display next time.
        Settings::Save();
        SoundManager::PlaySound("Switch");
        ButtonPress();
        StartSequence(LightDisplay());
    } else {
        SoundManager::PlaySound("Switch");
        ButtonPress();
    }
}

eng::Sequence CarPushButton::LightDisplay() {
    co_await eng::Wait(kDisplayDelay);
    SoundManager::PlaySound("Pi");
    Show(ekisyou, true);
}

void FrameMoverReq_Board::OnTapRelease() {
    eng::GameObject* target = nullptr;
    const char* field = "nextFrame";
    // Tested first, so when both requirements hold the player goes to `nextFrame2`. `field`
    // changes along with `target`, so that a report about an unset target names the right one.
    if (clsRequirement::IsSatisfy(requirement2)) {
        SoundManager::PlaySound(soundMove2);
        target = nextFrame2.get();
        field = "nextFrame2";
    } else if (clsRequirement::IsSatisfy(requirement)) {
        SoundManager::PlaySound(soundMove);
        target = nextFrame.get();
    } else {
        SoundManager::PlaySound(soundMove_NC);
        // Having no view for the unmet case is allowed: the tap only plays its sound and nothing
        // is reported.
        if (!nextFrame_NC) return;
        target = nextFrame_NC.get();
    }
    // An unset target is reported and the view stays, so the player is never left in none.
    MoveOrReport(*this, {}, parent.get(), target, field);
}

// Asks for a step only while the two x values differ. The exact comparison suits `Update`, which
// copies the target's x unchanged; a difference in y or z does not count.
double moveShadow::NextStepDue() const {
    eng::GameObject* t = target.get();
    if (!t) return eng::kIdle;
    return t->WorldPosition().x == gameObject().WorldPosition().x ? eng::kIdle : 0;
}

void moveShadow::Update() {
    eng::GameObject* t = target.get();
    if (!t) return;
    eng::Vec3 own = gameObject().WorldPosition();
    eng::SetWorldPosition(gameObject(), {t->WorldPosition().x, own.y, own.z});
}

}  // namespace game

using namespace game;

namespace {
// Registers what `ProjectorSwitch` and `SetTurtle` have in common. `T` must have all these
// members, and a field added here appears on both components.
template <class T>
void TargetFields(eng::TypeBuilder<T>& t) {
    t.Field("_item", &T::_item, "the item (an `ItemData` object) that fits")
        .Field("_name", &T::_name, "made from `_item` at start (a scene's value is replaced)")
        .Field("_key", &T::_key,
               "the progress key of the set item: `iss<Item>`, made at start (a scene's value is "
               "replaced)")
        .Field("parent", &T::parent, "the view closed on a move (default: the holder's parent)")
        .Handler("OnTapRelease", &T::OnTapRelease)
        .Handler("SetEnable", &T::SetEnable);
}
}  // namespace

ENG_COMPONENT(ProjectorSwitch) {
    t.Doc(
         "The projector switch: takes its item first, then one tap turns it to its second position "
         "and 0.8 s later opens `animFrame`.")
        .Keys("reads and writes `iss<Item>` and `Switch_Num`.");
    TargetFields(t);
    t.Field("soundSet", &ProjectorSwitch::soundSet, "the sound of setting the item")
        .Field("spSetSwitch1", &ProjectorSwitch::spSetSwitch1, "the switch in its first position")
        .Field("spSetSwitch2", &ProjectorSwitch::spSetSwitch2, "the switch in its second position")
        .Field("soundChange", &ProjectorSwitch::soundChange, "the sound of the turn")
        .Field("animFrame", &ProjectorSwitch::animFrame, "the view opened after the turn");
}
ENG_COMPONENT(SetTurtle) {
    t.Doc(
         "The turtle: its item shows in two steps 0.5 s apart once set; afterwards it leads on to "
         "`nextFrame`.")
        .Keys("reads and writes `iss<Item>`.");
    TargetFields(t);
    t.Field("soundNC", &SetTurtle::soundNC, "the sound of a tap without the item")
        .Field("nextFrameNC", &SetTurtle::nextFrameNC, "the view opened by a tap without the item")
        .Field("soundSet", &SetTurtle::soundSet, "the sound of the first step")
        .Field("soundSet2", &SetTurtle::soundSet2, "the sound of the second step")
        .Field("soundMove", &SetTurtle::soundMove, "the sound of the move")
        .Field("nextFrame", &SetTurtle::nextFrame, "the view once set")
        .Field("spSet", &SetTurtle::spSet, "the first step's picture")
        .Field("spSet2", &SetTurtle::spSet2, "the second step's picture");
}
ENG_COMPONENT(DanroFire) {
    t.Doc(
         "The fire: lit with its item, which also records \"isFire\"; moves like "
         "`SetItem_FrameMoveSync`.")
        .Keys("reads and writes `iss<Item>`; writes `isFire`.");
    t.Base<SetItem_FrameMoveSync>();
}
ENG_COMPONENT(LampSwitch) {
    t.Doc(
         "The lamp switch: presses while the lamp is off; the first press with the lamp set turns "
         "it on and tells `objLamp` to show itself.")
        .Keys("reads `issLamp`; reads and writes `isOnLamp`.");
    t.Base<PushButton>()
        .Field("objLamp", &LampSwitch::objLamp, "the lamp told to show itself")
        .Field("_sound", &LampSwitch::_sound, "the sound of the switch");
}
ENG_COMPONENT(CarPushButton) {
    t.Doc(
         "The car's button: with the battery in, the first press lights the display `ekisyou` 0.1 "
         "s later; without it the button only clicks.")
        .Keys("reads `issBattery`; reads and writes `CarSwitch_isPushed`.");
    t.Base<PushButton>().Field("ekisyou", &CarPushButton::ekisyou, "the display lit");
}
ENG_COMPONENT(ReizoDButton) {
    t.Doc("The lower fridge's button: a `FrameMoverReq` under its own name.");
    t.Base<FrameMoverReq>();
}
ENG_COMPONENT(FrameMoverReq_Board) {
    t.Doc("A `FrameMoverReq` with a second condition that takes precedence over the first.")
        .Keys(
            "reads the keys of both requirements; writes `variable` when "
            "`ChangeValueWithFrameMove`.");
    t.Base<FrameMoverReq>()
        .Field("requirement2", &FrameMoverReq_Board::requirement2, "the second condition")
        .Field("nextFrame2", &FrameMoverReq_Board::nextFrame2, "the view opened while it holds")
        .Field("soundMove2", &FrameMoverReq_Board::soundMove2, "the sound of that move");
}
ENG_COMPONENT(moveShadow) {
    t.Doc("Follows `target` sideways: every frame takes its world x and keeps its own y and z.");
    t.Field("target", &moveShadow::target, "the object followed");
}
