/*
 * Opens locks with a selected inventory item and works a two-stage hole with two different items.
 * Progress lives in Settings: `OnEnable` redraws the pictures from the stored flags, and a
 * successful tap changes flag, picture and inventory before it saves. The common tap handler
 * decides whether a lock is already open and hands an open one to the virtual `MoveThrough`, the
 * single step that `KeyHoleQDoor` replaces. `Awake` has to build `hashkey` before `OnEnable` or a
 * tap reads it.
 */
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

// A `_name` of "Door" gives the key `Door_isUnlocked`, so two locks with the same `_name` share
// one state. The item name found here is not kept; the tap reads it from `key` again.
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
    // Tested before the selection, because the key has left the inventory by the time the lock is
    // open.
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

// The view left is this object's parent, so a lock has to sit directly under its view.
void KeyHole::MoveTo(eng::GameObject* view, const eng::CompRef<eng::AudioSource>& sound,
                     const char* field) {
    MoveOrReport(*this, sound, gameObject().parent(), view, field);
}

void KeyHole::MoveThrough() {
    MoveTo(nextFrame.get(), soundMove, "nextFrame");
}

// Reached only on an unlocked door. With `_name` "Q", a non-zero `Q_isCleared` stores
// `Q_isDetached` = 1 before the move and passes an empty sound reference instead of `soundMove`.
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

// One tap runs one stage: while `isvHole` is not 1 only the hammer works, and the ball needs a
// further tap. Another selection is ignored without a message.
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
// A template because the builder is typed by component; both locks share this list.
template <class T>
void KeyHoleFields(eng::TypeBuilder<T>& t) {
    t.Field("_name", &T::_name, "the lock's name; its key is `<_name>_isUnlocked`")
        .Field("key", &T::key, "the item (an `ItemData` object) that opens it")
        .Field("nextFrame", &T::nextFrame, "the view behind the open lock")
        .Field("soundLocked", &T::soundLocked, "the sound of a tap without the key")
        .Field("soundMove", &T::soundMove, "the sound of the move through")
        .Field("spLocked", &T::spLocked, "shown while locked")
        .Field("spUnlocked", &T::spUnlocked, "shown once open")
        .Handler("OnTapRelease", &T::OnTapRelease);
}
}  // namespace

ENG_COMPONENT(KeyHole) {
    t.Doc(
         "A lock: with its key selected a tap opens it (the key is used up, sound \"KeyOpen\"); "
         "once open, a tap moves through to `nextFrame`.")
        .Keys("reads and writes `<_name>_isUnlocked`.");
    KeyHoleFields(t);
}
ENG_COMPONENT(KeyHoleQDoor) {
    t.Doc(
         "A lock whose puzzle, once solved, leads to `nextFrame_cleared` and records "
         "`<_name>_isDetached`.")
        .Keys(
            "reads and writes `<_name>_isUnlocked`; reads `<_name>_isCleared`; writes "
            "`<_name>_isDetached`.");
    KeyHoleFields(t);
    t.Field("nextFrame_cleared", &KeyHoleQDoor::nextFrame_cleared,
            "the view once the puzzle is solved");
}
ENG_COMPONENT(E_SafeHole) {
    t.Doc("The safe's hole: the hammer breaks it open, then the iron ball drops in.")
        .Keys("reads and writes `isvHole`; writes `issIronBall`.");
    t.Field("Hole", &E_SafeHole::Hole, "the opened hole's picture")
        .Handler("OnTapRelease", &E_SafeHole::OnTapRelease);
}
