/*
 * Moves items from the room into the inventory and switches objects by stored conditions. A
 * pick-up is driven by its `isv` flag: activation sets the picture from it, and a tap runs `Take`,
 * which fills the inventory and clears the flag. Derived classes vary this through `AfterHide` and
 * `MovesOnPickUp`, and their `Awake` calls the base first because name and key are made there. The
 * conditional displays only read Settings, so a change made while they are active shows at the
 * next activation or, where there is one, the next `Show`.
 */
#include "game/items/pick_ups.h"

#include "engine/reflect/registry.h"
#include "game/core/sound_manager.h"
#include "game/items/item_manager.h"
#include "game/items/view_move.h"

namespace game {

namespace {
void SetActive(const eng::ObjRef& o, bool on) {
    if (auto* p = o.get()) p->SetActive(on);
}
}  // namespace

// An item named "Hammer" gets the key `isvHammer`. Item-use targets build theirs with "iss", so
// taking an item and using it are recorded separately.
void PickUpBase::Awake() {
    _name = ItemNameOf(*this, _item, "_item");
    _key = "isv" + _name;
}

// Only 1 means present; the 0 written by `Take` keeps the item from being taken twice.
bool PickUpBase::ItemThere() const {
    return Settings::Get(_key) == 1;
}

void PickUpBase::ShowPicture(bool on) {
    SetActive(sp, on);
}

// The item must enter the inventory before `ShowDetail`, which works on the slot that holds the
// name. The flag is cleared before `Save` so that the save covers it.
void PickUpBase::Take() {
    SoundManager::PlaySound("Get");
    ShowPicture(false);
    AfterHide();
    ItemManager::ShowItem(_name);
    ItemManager::ShowDetail(_name);
    Settings::Set(_key, 0);
    Settings::Save();
}

// Replaces any `sp` set earlier, so the picture has to stay the first child; an object placed
// before it would be switched instead.
void MovingPickUp::Awake() {
    PickUpBase::Awake();
    sp = gameObject().GetChild(0);
}

void MovingPickUp::OnEnable() {
    ShowPicture(ItemThere());
}

// The flag is tested once, before `Take` clears it, so a tap takes or follows the later-tap
// branch, not both. With `MoveFrameAfterGet` alone, tap one takes and tap two moves; with
// `MovesOnPickUp` true, tap one does both.
void MovingPickUp::OnTapRelease() {
    if (ItemThere()) {
        Take();
        if (MovesOnPickUp()) Move();
    } else if (MoveFrameAfterGet) {
        Move();
    }
}

void MovingPickUp::Move() {
    MoveOrReport(*this, sndMove, gameObject().parent(), nextFrame.get(), "nextFrame");
}

void GetItem_Memo2::Awake() {
    GetItem::Awake();
    coll = gameObject().GetComponent<eng::Collider>();
}

// Replaces the inherited version entirely, so it sets the picture as well; one reading of the flag
// keeps picture and collider in step.
void GetItem_Memo2::OnEnable() {
    bool there = ItemThere();
    ShowPicture(there);
    EnableCollider(there);
}

// Called from within `Take`; without it the collider would go on catching taps until the next
// activation.
void GetItem_Memo2::AfterHide() {
    EnableCollider(false);
}

void GetItem_Memo2::EnableCollider(bool on) {
    if (auto* c = coll.get()) c->SetEnabled(on);
}

void GetItemReq::OnEnable() {
    if (!clsRequirement::IsSatisfy(requirement))
        ShowPicture(false);
    else
        ShowPicture(ItemThere());
}

// The requirement is not read again here: the picture's visibility carries the answer from
// `OnEnable`. A requirement that changes while the view is open therefore counts from the next
// activation, and without a picture nothing can be taken.
void GetItemReq::OnTapRelease() {
    eng::GameObject* picture = sp.get();
    if (picture && picture->activeInHierarchy() && ItemThere()) Take();
}

void ShowItem::OnEnable() {
    Show();
}

void ShowItem::Show() {
    SetActive(spSet, clsRequirement::IsSatisfy(requirement));
}

void HideItem::OnEnable() {
    SetActive(spSet, !clsRequirement::IsSatisfy(requirement));
}

void ShowItem_Board::OnEnable() {
    Show();
}

// With `no` = 3 this reads `Board_Num3`; 0 hides the object and any other value shows it.
void ShowItem_Board::Show() {
    SetActive(spSet, Settings::Get("Board_Num" + std::to_string(no)) != 0);
}

}  // namespace game

using namespace game;

namespace {
template <class T>
void MovingFields(eng::TypeBuilder<T>& t) {
    t.Field("_item", &T::_item, "the item (an `ItemData` object) taken; its key is `isv<Item>`")
        .Field("MoveFrameAfterGet", &T::MoveFrameAfterGet,
               "whether a tap after the taking moves on to `nextFrame`")
        .Field("nextFrame", &T::nextFrame, "the view moved to")
        .Field("sndMove", &T::sndMove, "the sound of that move")
        .Handler("OnTapRelease", &T::OnTapRelease);
}
}  // namespace

ENG_COMPONENT(GetCat) {
    t.Doc("A pick-up whose picture is its first child.").Keys("reads and writes `isv<Item>`.");
    MovingFields(t);
}
ENG_COMPONENT(GetItem) {
    t.Doc("A pick-up whose picture is its first child and that can lead on to `nextFrame`.")
        .Keys("reads and writes `isv<Item>`.");
    MovingFields(t);
    t.Field("sync", &GetItem::sync, "whether the taking tap itself moves on");
}
ENG_COMPONENT(GetItem_Memo2) {
    t.Doc(
         "A pick-up that also switches its own collider, so that once the item is gone taps reach "
         "what lies behind it.")
        .Keys("reads and writes `isv<Item>`.");
    MovingFields(t);
    t.Field("sync", &GetItem_Memo2::sync, "whether the taking tap itself moves on");
}
ENG_COMPONENT(GetItemReq) {
    t.Doc("A pick-up visible and takeable only while its requirement held when its view opened.")
        .Keys("reads and writes `isv<Item>`; reads the keys of `requirement`.");
    // `sp` is a scene field here, while the moving pick-ups find their picture themselves.
    t.Field("_item", &GetItemReq::_item,
            "the item (an `ItemData` object) taken; its key is `isv<Item>`")
        .Field("sp", &GetItemReq::sp, "the item's picture in the room")
        .Field("requirement", &GetItemReq::requirement, "when it can be seen and taken")
        .Handler("OnTapRelease", &GetItemReq::OnTapRelease);
}
ENG_COMPONENT(ShowItem) {
    t.Doc("Shows `spSet` while its requirement holds; looked at on activation and on `Show`.")
        .Keys("reads the keys of `requirement`.");
    t.Field("spSet", &ShowItem::spSet, "the object shown")
        .Field("requirement", &ShowItem::requirement, "the condition")
        .Handler("Show", &ShowItem::Show, "looks at the requirement again");
}
ENG_COMPONENT(HideItem) {
    t.Doc("Hides `spSet` while its requirement holds (an empty list always hides).")
        .Keys("reads the keys of `requirement`.");
    t.Field("spSet", &HideItem::spSet, "the object hidden")
        .Field("requirement", &HideItem::requirement, "the condition");
}
ENG_COMPONENT(ShowItem_Board) {
    t.Doc("Shows `spSet` while a piece sits at board position `no`.")
        .Keys("reads `Board_Num<no>`.");
    t.Field("spSet", &ShowItem_Board::spSet, "the object shown")
        .Field("no", &ShowItem_Board::no, "the board position")
        .Handler("Show", &ShowItem_Board::Show, "looks at the board position again");
}
