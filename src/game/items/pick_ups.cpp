/*
 * Lets the player take items lying in a room, and switches pictures by stored progress. Awake
 * derives the item's name and key, OnEnable redraws the picture from that key, and a tap ends in
 * Take, which hands the item to the inventory and clears the key so that later redraws leave it
 * out. ShowItem, HideItem and ShowItem_Board take nothing and only switch `spSet`.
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

void PickUpBase::Awake() {
    _name = ItemNameOf(*this, _item, "_item");
    // An item object named "Card" gives "isvCard"; the value 1 means it lies in the room.
    _key = "isv" + _name;
}

bool PickUpBase::ItemThere() const {
    return Settings::Get(_key) == 1;
}

void PickUpBase::ShowPicture(bool on) {
    SetActive(sp, on);
}

void PickUpBase::Take() {
    SoundManager::PlaySound("Get");
    ShowPicture(false);
    AfterHide();
    // The item must be in a slot before ShowDetail, which works on the slot holding that name.
    ItemManager::ShowItem(_name);
    ItemManager::ShowDetail(_name);
    Settings::Set(_key, 0);
    Settings::Save();
}

void MovingPickUp::Awake() {
    PickUpBase::Awake();
    // Replaces whatever `sp` held, which is why MovingFields does not register it.
    sp = gameObject().GetChild(0);
}

void MovingPickUp::OnEnable() {
    ShowPicture(ItemThere());
}

void MovingPickUp::OnTapRelease() {
    // With `sync` false and MoveFrameAfterGet true, the first tap takes the item and the second
    // moves; with `sync` true the first tap does both.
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

void GetItem_Memo2::OnEnable() {
    // One reading drives both, so picture and collider agree.
    bool there = ItemThere();
    ShowPicture(there);
    EnableCollider(there);
}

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

void GetItemReq::OnTapRelease() {
    eng::GameObject* picture = sp.get();
    // The requirement is not evaluated again here: the picture's visibility carries the result
    // from OnEnable.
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

void ShowItem_Board::Show() {
    // For `no` 3 the key is "Board_Num3".
    SetActive(spSet, Settings::Get("Board_Num" + std::to_string(no)) != 0);
}

}  // namespace game

using namespace game;

namespace {
template <class T>
void MovingFields(eng::TypeBuilder<T>& t) {
    t.Field("_item", &T::_item)
        .Field("MoveFrameAfterGet", &T::MoveFrameAfterGet)
        .Field("nextFrame", &T::nextFrame)
        .Field("sndMove", &T::sndMove)
        .Handler("OnTapRelease", &T::OnTapRelease);
}
}  // namespace

ENG_COMPONENT(GetCat) {
    MovingFields(t);
}
ENG_COMPONENT(GetItem) {
    MovingFields(t);
    t.Field("sync", &GetItem::sync);
}
ENG_COMPONENT(GetItem_Memo2) {
    MovingFields(t);
    t.Field("sync", &GetItem_Memo2::sync);
}
ENG_COMPONENT(GetItemReq) {
    t.Field("_item", &GetItemReq::_item)
        .Field("sp", &GetItemReq::sp)
        .Field("requirement", &GetItemReq::requirement)
        .Handler("OnTapRelease", &GetItemReq::OnTapRelease);
}
ENG_COMPONENT(ShowItem) {
    t.Field("spSet", &ShowItem::spSet)
        .Field("requirement", &ShowItem::requirement)
        .Handler("Show", &ShowItem::Show);
}
ENG_COMPONENT(HideItem) {
    t.Field("spSet", &HideItem::spSet).Field("requirement", &HideItem::requirement);
}
ENG_COMPONENT(ShowItem_Board) {
    t.Field("spSet", &ShowItem_Board::spSet)
        .Field("no", &ShowItem_Board::no)
        .Handler("Show", &ShowItem_Board::Show);
}
