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

void Show(const eng::ObjRef& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}
}  // namespace

void ProjectorSwitch::OnEnable() {
    SetEnable();
}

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
        if (Settings::Get("Switch_Num") != 0) co_return;
        Settings::Set("Switch_Num", 1);
        SoundManager::PlaySound(soundChange);
        SetEnable();
        Settings::Save();
        co_await eng::Wait(kProjectorDelay);
        MoveTo(animFrame.get(), {}, "animFrame");
    } else if (ItemManager::IsSelect(_name)) {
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

void SetTurtle::SetEnable() {
    bool set = Settings::Get(_key) == 1;
    Show(spSet, set);
    Show(spSet2, set);
}

void SetTurtle::OnTapRelease() {
    StartSequence(Tap());
}

eng::Sequence SetTurtle::Tap() {
    if (Settings::Get(_key) == 1) {
        MoveTo(nextFrame.get(), soundMove);
    } else if (AcceptsSelected()) {
        Record();
        Consume();
        Settings::Save();
        SoundManager::PlaySound(soundSet);
        Show(spSet, true);
        co_await eng::Wait(kTurtleSecondPicture);
        SoundManager::PlaySound(soundSet2);
        Show(spSet2, true);
    } else if (nextFrameNC) {
        MoveTo(nextFrameNC.get(), soundNC, "nextFrameNC");
    }
}

void DanroFire::Record() {
    SetItem_FrameMoveSync::Record();
    Settings::Set("isFire", 1);
}

void LampSwitch::OnTapRelease() {
    if (Settings::Get("isOnLamp") != 1) {
        SoundManager::PlaySound(_sound);
        ButtonPress();
    }
    if (Settings::Get("issLamp") == 1 && Settings::Get("isOnLamp") == 0) {
        Settings::Set("isOnLamp", 1);
        world().SendMessage(objLamp.get(), "Show");
        Settings::Save();
    }
}

void CarPushButton::OnEnable() {
    PushButton::OnEnable();
    Show(ekisyou, Settings::Get("CarSwitch_isPushed") != 0);
}

void CarPushButton::OnTapRelease() {
    if (Settings::Get("issBattery") != 0) {
        if (Settings::Get("CarSwitch_isPushed") != 0) return;
        Settings::Set("CarSwitch_isPushed", 1);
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
    if (clsRequirement::IsSatisfy(requirement2)) {
        SoundManager::PlaySound(soundMove2);
        target = nextFrame2.get();
        field = "nextFrame2";
    } else if (clsRequirement::IsSatisfy(requirement)) {
        SoundManager::PlaySound(soundMove);
        target = nextFrame.get();
    } else {
        SoundManager::PlaySound(soundMove_NC);
        if (!nextFrame_NC) return;
        target = nextFrame_NC.get();
    }
    // An unset target is reported and the view stays, so the player is never left in none.
    MoveOrReport(*this, {}, parent.get(), target, field);
}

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
template <class T>
void TargetFields(eng::TypeBuilder<T>& t) {
    t.Field("_item", &T::_item)
        .Field("_name", &T::_name)
        .Field("_key", &T::_key)
        .Field("parent", &T::parent)
        .Handler("OnTapRelease", &T::OnTapRelease)
        .Handler("SetEnable", &T::SetEnable);
}
}  // namespace

ENG_COMPONENT(ProjectorSwitch) {
    TargetFields(t);
    t.Field("soundSet", &ProjectorSwitch::soundSet)
        .Field("spSetSwitch1", &ProjectorSwitch::spSetSwitch1)
        .Field("spSetSwitch2", &ProjectorSwitch::spSetSwitch2)
        .Field("soundChange", &ProjectorSwitch::soundChange)
        .Field("animFrame", &ProjectorSwitch::animFrame);
}
ENG_COMPONENT(SetTurtle) {
    TargetFields(t);
    t.Field("soundNC", &SetTurtle::soundNC)
        .Field("nextFrameNC", &SetTurtle::nextFrameNC)
        .Field("soundSet", &SetTurtle::soundSet)
        .Field("soundSet2", &SetTurtle::soundSet2)
        .Field("soundMove", &SetTurtle::soundMove)
        .Field("nextFrame", &SetTurtle::nextFrame)
        .Field("spSet", &SetTurtle::spSet)
        .Field("spSet2", &SetTurtle::spSet2);
}
ENG_COMPONENT(DanroFire) {
    t.Base<SetItem_FrameMoveSync>();
}
ENG_COMPONENT(LampSwitch) {
    t.Base<PushButton>()
        .Field("objLamp", &LampSwitch::objLamp)
        .Field("_sound", &LampSwitch::_sound);
}
ENG_COMPONENT(CarPushButton) {
    t.Base<PushButton>().Field("ekisyou", &CarPushButton::ekisyou);
}
ENG_COMPONENT(ReizoDButton) {
    t.Base<FrameMoverReq>();
}
ENG_COMPONENT(FrameMoverReq_Board) {
    t.Base<FrameMoverReq>()
        .Field("requirement2", &FrameMoverReq_Board::requirement2)
        .Field("nextFrame2", &FrameMoverReq_Board::nextFrame2)
        .Field("soundMove2", &FrameMoverReq_Board::soundMove2);
}
ENG_COMPONENT(moveShadow) {
    t.Field("target", &moveShadow::target);
}
