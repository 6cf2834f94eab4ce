#include "game/items/key_hole.h"

#include "engine/reflect/registry.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/items/item_manager.h"
#include "game/items/view_move.h"
#include "game/room/solve_flash.h"

namespace game {

namespace {
void SetActive(const eng::ObjRef& o, bool on) {
    if (auto* p = o.get()) p->SetActive(on);
}
}  // namespace

void KeyHole::Awake() {
    hashkey = _name + "_isUnlocked";
    ItemNameOf(*this, key, "key");
}

void KeyHole::OnEnable() {
    ShowLock(Settings::Get(hashkey) != 0);
}

void KeyHole::ShowLock(bool unlocked) {
    SetActive(spLocked, !unlocked);
    SetActive(spUnlocked, unlocked);
}

void KeyHole::OnTapRelease() {
    if (Settings::Get(hashkey) == 1) return MoveThrough();
    std::string keyName = key ? key->name() : std::string();
    if (!ItemManager::IsSelect(keyName)) {
        SoundManager::PlaySound(soundLocked);
        ItemManager::SayItDoesNotFit();
        return;
    }
    SoundManager::PlaySound("KeyOpen");
    SolveFlash::Flash();
    ShowLock(true);
    Settings::Set(hashkey, 1);
    ItemManager::HideItem(keyName);
    Settings::Save();
}

void KeyHole::MoveTo(eng::GameObject* view, const eng::CompRef<eng::AudioSource>& sound,
                     const char* field) {
    MoveOrReport(*this, sound, gameObject().parent(), view, field);
}

void KeyHole::MoveThrough() {
    MoveTo(nextFrame.get(), soundMove, "nextFrame");
}

void KeyHoleQDoor::MoveThrough() {
    if (Settings::Get(_name + "_isCleared") != 0) {
        Settings::Set(_name + "_isDetached", 1);
        Settings::Save();
        MoveTo(nextFrame_cleared.get(), {}, "nextFrame_cleared");
    } else {
        MoveTo(nextFrame.get(), soundMove, "nextFrame");
    }
}

void E_SafeHole::OnEnable() {
    SetActive(Hole, Settings::Get("isvHole") == 1);
}

void E_SafeHole::OnTapRelease() {
    if (Settings::Get("isvHole") == 1) {
        if (!ItemManager::IsSelect("IronBall")) return;
        SoundManager::PlaySound("Fall");
        ItemManager::HideItem("IronBall");
        Settings::Set("issIronBall", 1);
        Settings::Save();
    } else {
        if (!ItemManager::IsSelect("Hammer")) return;
        SoundManager::PlaySound("Slash");
        ItemManager::HideItem("Hammer");
        Settings::Set("isvHole", 1);
        SetActive(Hole, true);
        Settings::Save();
    }
}

}  // namespace game

using namespace game;

namespace {
template <class T>
void KeyHoleFields(eng::TypeBuilder<T>& t) {
    t.Field("_name", &T::_name)
        .Field("key", &T::key)
        .Field("nextFrame", &T::nextFrame)
        .Field("soundLocked", &T::soundLocked)
        .Field("soundMove", &T::soundMove)
        .Field("spLocked", &T::spLocked)
        .Field("spUnlocked", &T::spUnlocked)
        .Handler("OnTapRelease", &T::OnTapRelease);
}
}  // namespace

ENG_COMPONENT(KeyHole) {
    KeyHoleFields(t);
}
ENG_COMPONENT(KeyHoleQDoor) {
    KeyHoleFields(t);
    t.Field("nextFrame_cleared", &KeyHoleQDoor::nextFrame_cleared);
}
ENG_COMPONENT(E_SafeHole) {
    t.Field("Hole", &E_SafeHole::Hole).Handler("OnTapRelease", &E_SafeHole::OnTapRelease);
}
