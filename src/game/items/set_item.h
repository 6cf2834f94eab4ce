#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

namespace game {

// The family of item-use targets: hot-spots where the selected item is set in its place. The
// base holds the pieces every member is built from; each member adds only its own rules.
class ItemUseTarget : public eng::Component {
  public:
    eng::ObjRef _item;
    std::string _name;
    std::string _key;
    eng::CompRef<eng::AudioSource> soundSet;
    eng::CompRef<eng::AudioSource> soundMove;
    eng::CompRef<eng::AudioSource> soundNC;
    eng::ObjRef nextFrame;
    eng::ObjRef nextFrameNC;
    eng::ObjRef parent;
    eng::ObjRef spSet;

    void Awake() override;
    void OnEnable() override;
    virtual void OnTapRelease() = 0;
    // The refresh from the progress; what it does depends on the member's form.
    void SetEnable();

  protected:
    enum class Form { None, Collider, Picture };
    explicit ItemUseTarget(Form form) : form_(form) {}

    // Names and key from the scene's fields; "iss" + the item name unless a member differs.
    virtual void DeriveNames();
    bool IsSet() const;
    bool SelectedAndFree() const;
    // SelectedAndFree, and when another item is selected for a free target, says it does
    // not fit.
    bool AcceptsSelected();
    // Key to 1, `soundSet`, the refresh when asked, the item out of the inventory, save.
    void SetTheItem(bool refresh);
    virtual void Record();
    virtual void Consume();
    // Closes `parent` and opens `view`; a missing view is reported.
    void MoveTo(eng::GameObject* view, const eng::CompRef<eng::AudioSource>& sound = {},
                const char* field = "nextFrame");
    // Sets the item when it is selected, or plays `soundNC`; then moves to `nextFrame` or
    // `nextFrameNC` when that view is set.
    void SetOrRefuseThenMove();
    // Whether a tap sets the item (and does so) for SetOrRefuseThenMove.
    virtual bool TrySet() { return false; }

  private:
    Form form_;
};

// Sets the item and stops taking taps; never moves.
class SetItem : public ItemUseTarget {
  public:
    SetItem() : ItemUseTarget(Form::Collider) {}
    void OnTapRelease() override;
};

// As SetItem; the last of the three pieces also plays "KeyOpen".
class SetItemZippo : public SetItem {
  public:
    void OnTapRelease() override;
};

// Sets the item on one tap and moves on with the next; leads to `nextFrameNC` until then.
class SetItem_FrameMove : public ItemUseTarget {
  public:
    SetItem_FrameMove() : ItemUseTarget(Form::Picture) {}
    void OnTapRelease() override;

  protected:
    // The view behind the set target.
    virtual eng::GameObject* SetView() const { return nextFrame.get(); }
};

// As SetItem_FrameMove, but the set projector leads to `nextFrame2` once the card is set.
class SetProjector : public SetItem_FrameMove {
  public:
    eng::ObjRef nextFrame2;

  protected:
    eng::GameObject* SetView() const override;
};

// Sets the item and moves in the same tap; every other tap plays `soundNC` and goes to
// `nextFrameNC`.
class SetItem_FrameMoveSync : public ItemUseTarget {
  public:
    SetItem_FrameMoveSync() : ItemUseTarget(Form::None) {}
    void OnTapRelease() override;

  protected:
    bool TrySet() override;
};

// A tool used at two places (`id` 1 and 2); it leaves the inventory after both.
class SetItem_Hammer : public ItemUseTarget {
  public:
    int32_t id = 0;
    SetItem_Hammer() : ItemUseTarget(Form::None) {}
    void OnTapRelease() override;

  protected:
    void DeriveNames() override;
    bool TrySet() override;
    void Consume() override;
};

// Takes the selected item every time and keeps it in the inventory.
class SetItem_Opera : public ItemUseTarget {
  public:
    SetItem_Opera() : ItemUseTarget(Form::None) {}
    void OnTapRelease() override;

  protected:
    bool TrySet() override;
    void Consume() override {}
};

// Sets the item with a pressed-button look (`spSet` required); refuses with `soundNC`.
class SetTotte : public ItemUseTarget {
  public:
    SetTotte() : ItemUseTarget(Form::Picture) {}
    void Awake() override;
    void OnTapRelease() override;
};

// Sets the item, then moves to `nextFrame` when that is set.
class SetItem2_Ball : public ItemUseTarget {
  public:
    SetItem2_Ball() : ItemUseTarget(Form::Picture) {}
    void OnTapRelease() override;
};

// Uses the gun: also brings the lower fridge key into the room, then leaves the view at once.
class SetGun : public ItemUseTarget {
  public:
    SetGun() : ItemUseTarget(Form::Collider) {}
    void OnTapRelease() override;

  protected:
    void Record() override;
};

// One of the statue's eyes: either of two items fits.
class SetItem_MoaiEye : public ItemUseTarget {
  public:
    int32_t i = 0;
    eng::ObjRef _item1;
    eng::ObjRef _item2;
    std::string _name1;
    std::string _name2;
    SetItem_MoaiEye() : ItemUseTarget(Form::Collider) {}
    void OnTapRelease() override;

  protected:
    void DeriveNames() override;
    void Consume() override;
};

}  // namespace game
