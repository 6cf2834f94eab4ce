/*
 * Sets a selected inventory item into a place in the room and remembers it in Settings.
 * `ItemUseTarget` holds the common course: `Awake` derives names and key, `AcceptsSelected`
 * decides on a tap, and `SetTheItem` records, sounds, refreshes, consumes and saves. Variants
 * replace single steps such as `DeriveNames`, `Record`, `Consume` or `TrySet`, so they depend on
 * the order in which the base calls them. Targets that set and move in one tap go through
 * `SetOrRefuseThenMove`. The registration at the end lists each component's scene fields through a
 * small chaining helper.
 */
#include "game/items/set_item.h"

#include "engine/input/collider.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/items/item_manager.h"
#include "game/items/view_move.h"

namespace game {

// A variant's own `DeriveNames` runs here, so its key is ready before the flag is first read. A
// `parent` set in the scene is kept; otherwise the holder's parent is the view closed on a move.
void ItemUseTarget::Awake() {
    DeriveNames();
    if (!parent) parent = gameObject().parent();
}

// An item named "Card" gives the key `issCard`, the same flag that `SetProjector` reads by its
// literal name.
void ItemUseTarget::DeriveNames() {
    _name = ItemNameOf(*this, _item, "_item");
    _key = "iss" + _name;
}

void ItemUseTarget::OnEnable() {
    if (form_ != Form::None) SetEnable();
}

// The collider form turns the target's own collider off once the item is set, so it stops taking
// taps; its picture is optional. The picture form leaves the collider alone, so later taps still
// arrive and can move on.
void ItemUseTarget::SetEnable() {
    bool set = IsSet();
    eng::GameObject* picture = spSet.get();
    if (form_ == Form::Collider) {
        if (picture) picture->SetActive(set);
        if (auto* c = gameObject().GetComponent<eng::Collider>()) c->SetEnabled(!set);
    } else if (form_ == Form::Picture && picture) {
        picture->SetActive(set);
    }
}

bool ItemUseTarget::IsSet() const {
    return Settings::Get(_key) == 1;
}

bool ItemUseTarget::SelectedAndFree() const {
    return ItemManager::IsSelect(_name) && Settings::Get(_key) == 0;
}

// Three outcomes: flag 0 with the right item accepts; flag 0 without it asks for the message and
// refuses; any other flag value refuses silently, because a filled target has nothing to complain
// about.
bool ItemUseTarget::AcceptsSelected() {
    if (SelectedAndFree()) return true;
    if (Settings::Get(_key) == 0) ItemManager::SayItDoesNotFit();
    return false;
}

void ItemUseTarget::Record() {
    Settings::Set(_key, 1);
}

void ItemUseTarget::Consume() {
    ItemManager::HideItem(_name);
}

// `Record` comes first because `SetEnable` and the hammer's `Consume` both read the flag it
// writes. `Save` comes last so that it covers everything the overridden steps have stored. With
// `refresh` false the look stays as it is until `SetEnable` next runs, which suits targets that
// leave the view in the same tap.
void ItemUseTarget::SetTheItem(bool refresh) {
    Record();
    SoundManager::PlaySound(soundSet);
    if (refresh) SetEnable();
    Consume();
    Settings::Save();
}

void ItemUseTarget::MoveTo(eng::GameObject* view, const eng::CompRef<eng::AudioSource>& sound,
                           const char* field) {
    MoveOrReport(*this, sound, parent.get(), view, field);
}

// A refusal plays `soundNC` even when no `nextFrameNC` is set; a missing view on either path just
// means staying. No move sound is chosen here, since a successful tap has already played
// `soundSet`.
void ItemUseTarget::SetOrRefuseThenMove() {
    eng::GameObject* target = nullptr;
    if (TrySet()) {
        target = nextFrame.get();
    } else {
        SoundManager::PlaySound(soundNC);
        target = nextFrameNC.get();
    }
    if (target) MoveTo(target);
}

void SetItem::OnTapRelease() {
    if (AcceptsSelected()) SetTheItem(true);
}

void SetItemZippo::OnTapRelease() {
    if (!AcceptsSelected()) return;
    SetTheItem(true);
    // Checked after `SetTheItem`, so the piece just placed counts. With pieces 1 and 3 in place,
    // setting Piece2 makes all three flags 1 and "KeyOpen" follows `soundSet`; with only one other
    // piece in place, nothing more is played.
    if (Settings::Get("issPiece1") == 1 && Settings::Get("issPiece2") == 1 &&
        Settings::Get("issPiece3") == 1)
        SoundManager::PlaySound("KeyOpen");
}

// The set state is tested first, because a tap on a filled target must move on whatever is
// selected. The item is set by one tap and the move to `SetView` needs another. An unsuitable tap
// plays `soundNC` only together with a move to `nextFrameNC`.
void SetItem_FrameMove::OnTapRelease() {
    if (IsSet()) {
        MoveTo(SetView(), soundMove);
    } else if (AcceptsSelected()) {
        SetTheItem(true);
    } else if (auto* nc = nextFrameNC.get()) {
        MoveTo(nc, soundNC);
    }
}

// Read at each move, so setting the card redirects the very next tap on the set projector.
eng::GameObject* SetProjector::SetView() const {
    return Settings::Get("issCard") == 1 ? nextFrame2.get() : nextFrame.get();
}

// Once the flag is 1 `AcceptsSelected` is false, so later taps take the refusal path to
// `nextFrameNC`.
bool SetItem_FrameMoveSync::TrySet() {
    if (!AcceptsSelected()) return false;
    SetTheItem(false);
    return true;
}

void SetItem_FrameMoveSync::OnTapRelease() {
    SetOrRefuseThenMove();
}

// The base must run first, as the number is appended to its key: `issHammer` with `id` 1 becomes
// `issHammer1`. `Consume` spells out `issHammer1` and `issHammer2`, so the item's name and both
// ids have to match those.
void SetItem_Hammer::DeriveNames() {
    ItemUseTarget::DeriveNames();
    _key += std::to_string(id);
}

bool SetItem_Hammer::TrySet() {
    if (!AcceptsSelected()) return false;
    SetTheItem(false);
    return true;
}

// The current place is already recorded when this runs. After the first place one flag is still
// not 1 and the tool stays; after the second both are 1 and it leaves.
void SetItem_Hammer::Consume() {
    if (Settings::Get("issHammer1") == 1 && Settings::Get("issHammer2") == 1)
        ItemManager::HideItem(_name);
}

void SetItem_Hammer::OnTapRelease() {
    SetOrRefuseThenMove();
}

// Tests the selection but not the flag, so the item is accepted again after the first use;
// `AcceptsSelected` would refuse it from then on.
bool SetItem_Opera::TrySet() {
    if (!ItemManager::IsSelect(_name)) {
        ItemManager::SayItDoesNotFit();
        return false;
    }
    SetTheItem(false);
    return true;
}

void SetItem_Opera::OnTapRelease() {
    SetOrRefuseThenMove();
}

// A missing picture is only logged; the target still works, because `SetEnable` skips an absent
// picture.
void SetTotte::Awake() {
    ItemUseTarget::Awake();
    if (!spSet) eng::LogError("SetTotte on " + gameObject().Path() + ": spSet is not set");
}

// A filled target moves on, an empty one takes the item, and a refused tap only sounds and stays
// in the view.
void SetTotte::OnTapRelease() {
    if (IsSet()) {
        MoveTo(nextFrame.get(), soundMove);
    } else if (AcceptsSelected()) {
        SetTheItem(true);
    } else {
        SoundManager::PlaySound(soundNC);
    }
}

// The move belongs to the setting tap alone: a filled target fails `AcceptsSelected` and returns
// before it.
void SetItem2_Ball::OnTapRelease() {
    if (!AcceptsSelected()) return;
    SetTheItem(true);
    if (auto* v = nextFrame.get()) MoveTo(v);
}

// Extends the recording step so that both flags are written before the one `Save` in `SetTheItem`.
// `isvKeyReizoD` is the key a pick-up builds for an item named "KeyReizoD", which then finds its
// item present.
void SetGun::Record() {
    ItemUseTarget::Record();
    Settings::Set("isvKeyReizoD", 1);
}

// The look is not refreshed, as the view is left at once; `nextFrame` is passed on unchecked.
void SetGun::OnTapRelease() {
    if (!AcceptsSelected()) return;
    SetTheItem(false);
    MoveTo(nextFrame.get());
}

// Does not call the base, since there are two items instead of one. The key comes from the eye's
// number, `issEye2` for `i` = 2, so the same item can fill different eyes without sharing a flag.
// `_name` is not derived here, which is why the tap and `Consume` make their own tests.
void SetItem_MoaiEye::DeriveNames() {
    _name1 = ItemNameOf(*this, _item1, "_item1");
    _name2 = ItemNameOf(*this, _item2, "_item2");
    _key = "issEye" + std::to_string(i);
}

void SetItem_MoaiEye::Consume() {
    // Only one slot is selected at a time, so at most one of the two leaves.
    bool first = ItemManager::IsSelect(_name1);
    bool second = ItemManager::IsSelect(_name2);
    // Both answers are read before anything is removed, because `HideItem` changes the slots that
    // `IsSelect` looks at.
    if (first) ItemManager::HideItem(_name1);
    if (second) ItemManager::HideItem(_name2);
}

void SetItem_MoaiEye::OnTapRelease() {
    // A filled eye ignores taps silently, before the message for a wrong item can come up.
    if (Settings::Get(_key) != 0) return;
    if (!ItemManager::IsSelect(_name1) && !ItemManager::IsSelect(_name2)) {
        ItemManager::SayItDoesNotFit();
        return;
    }
    SetTheItem(true);
}

}  // namespace game

using namespace game;

namespace {
// The family's fields under their scene names; each member lists its own in its order.
template <class T>
struct Fields {
    // Each member registers its field and returns the helper, mostly through the comma operator,
    // so calls can be chained. Members of a class template are compiled only when used, so a
    // component without `nextFrameNC` can still use this helper as long as it leaves out
    // `NextFrameNC()`.
    eng::TypeBuilder<T>& t;
    Fields& Item() {
        return t.Field("_item", &T::_item,
                       "the item (an `ItemData` object) that fits; its key is `iss<Item>`"),
               *this;
    }
    Fields& SoundNC() {
        return t.Field("soundNC", &T::soundNC, "the sound of a tap without the item"), *this;
    }
    Fields& NextFrameNC() {
        return t.Field("nextFrameNC", &T::nextFrameNC, "the view opened by a tap without the item"),
               *this;
    }
    Fields& SoundSet() {
        return t.Field("soundSet", &T::soundSet, "the sound of setting the item"), *this;
    }
    Fields& SoundMove() {
        return t.Field("soundMove", &T::soundMove, "the sound of the move"), *this;
    }
    Fields& NextFrame() {
        return t.Field("nextFrame", &T::nextFrame, "the view opened once set"), *this;
    }
    Fields& Parent() {
        return t.Field("parent", &T::parent,
                       "the view closed on a move (default: the holder's parent)"),
               *this;
    }
    Fields& SpSet() { return t.Field("spSet", &T::spSet, "the picture of the set item"), *this; }
    // `SetEnable` is registered beside the tap so that it can also be called by name to redraw the
    // target from its flag.
    Fields& Tap() {
        t.Handler("OnTapRelease", &T::OnTapRelease).Handler("SetEnable", &T::SetEnable);
        return *this;
    }
};
template <class T>
Fields<T> Of(eng::TypeBuilder<T>& t) {
    return Fields<T>{t};
}
}  // namespace

ENG_COMPONENT(SetItem) {
    t.Doc(
         "An item-use target: with the right item selected a tap sets it in place (`spSet` shown) "
         "and the target stops taking taps.")
        .Keys("reads and writes `iss<Item>`.");
    Of(t).Item().SoundSet().SpSet().Tap();
}
ENG_COMPONENT(SetItem_FrameMove) {
    t.Doc(
         "Sets the item on one tap and moves on to `nextFrame` with the next; leads to "
         "`nextFrameNC` until then.")
        .Keys("reads and writes `iss<Item>`.");
    Of(t).Item().SoundNC().NextFrameNC().SoundSet().SoundMove().NextFrame().Parent().SpSet().Tap();
}
ENG_COMPONENT(SetItem_FrameMoveSync) {
    t.Doc(
         "Sets the item and moves to `nextFrame` in the same tap; every other tap plays `soundNC` "
         "and goes to `nextFrameNC`.")
        .Keys("reads and writes `iss<Item>`.");
    Of(t).Item().SoundNC().NextFrameNC().SoundSet().NextFrame().Parent().Tap();
}
ENG_COMPONENT(SetTotte) {
    t.Doc("Sets the item with a pressed-button look (`spSet` required); refuses with `soundNC`.")
        .Keys("reads and writes `iss<Item>`.");
    Of(t).Item().SoundNC().SoundSet().SoundMove().NextFrame().Parent().SpSet().Tap();
}
ENG_COMPONENT(SetItem2_Ball) {
    t.Doc("Sets the item, then moves to `nextFrame` when that is set.")
        .Keys("reads and writes `iss<Item>`.");
    Of(t).Item().SoundSet().NextFrame().Parent().SpSet().Tap();
}
ENG_COMPONENT(SetItemZippo) {
    t.Doc("As `SetItem`; the last of the three pieces also plays \"KeyOpen\".")
        .Keys("reads and writes `iss<Item>`; reads `issPiece1`..`issPiece3`.");
    Of(t).Item().SoundSet().SpSet().Tap();
}
ENG_COMPONENT(SetItem_Hammer) {
    t.Doc("A tool used at two places; it leaves the inventory after both.")
        .Keys("reads and writes `iss<Item>`; reads `issHammer1`, `issHammer2`.");
    Of(t).Item().SoundNC().NextFrameNC().SoundSet().NextFrame().Parent().Tap();
    t.Field("id", &SetItem_Hammer::id, "which of the two places, 1 or 2");
}
ENG_COMPONENT(SetItem_Opera) {
    t.Doc("Takes the selected item every time and keeps it in the inventory.")
        .Keys("reads and writes `iss<Item>`.");
    Of(t).Item().SoundNC().NextFrameNC().SoundSet().NextFrame().Parent().Tap();
}
ENG_COMPONENT(SetGun) {
    t.Doc(
         "Uses the gun: also brings the lower fridge key into the room, then leaves the view at "
         "once.")
        .Keys("reads and writes `iss<Item>`; writes `isvKeyReizoD`.");
    Of(t).Item().SoundSet().SpSet().Tap().Parent().NextFrame();
}
ENG_COMPONENT(SetItem_MoaiEye) {
    t.Doc("One of the statue's eyes: either of two items fits.")
        .Keys("reads and writes `issEye<i>`.");
    // `Item()` is left out because the two items are registered separately below.
    Of(t).SoundSet().SpSet().Tap();
    t.Field("i", &SetItem_MoaiEye::i, "which eye; its key is `issEye<i>`")
        .Field("_item1", &SetItem_MoaiEye::_item1, "the first item that fits")
        .Field("_item2", &SetItem_MoaiEye::_item2, "the second item that fits")
        .Field("_name1", &SetItem_MoaiEye::_name1,
               "made from `_item1` at start (a scene's value is replaced)")
        .Field("_name2", &SetItem_MoaiEye::_name2,
               "made from `_item2` at start (a scene's value is replaced)");
}
ENG_COMPONENT(SetProjector) {
    t.Doc(
         "As `SetItem_FrameMove`, but the set projector leads to `nextFrame2` once the card is "
         "set.")
        .Keys("reads and writes `iss<Item>`; reads `issCard`.");
    Of(t).Item().SoundNC().NextFrameNC().SoundSet().SoundMove().NextFrame().Parent().SpSet().Tap();
    t.Field("nextFrame2", &SetProjector::nextFrame2, "the view once the card is set");
}
