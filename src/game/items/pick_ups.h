#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/input/collider.h"
#include "engine/scene/game_object.h"
#include "game/core/settings.h"

namespace game {

// What every pick-up shares: the item's name and its "isv" key, the picture in the room, and
// the taking (sound "Get", picture out, into the inventory and its detail view, key to 0,
// save).
class PickUpBase : public eng::Component {
  public:
    eng::ObjRef _item;
    std::string _name;
    std::string _key;
    eng::ObjRef sp;

    void Awake() override;

  protected:
    bool ItemThere() const;
    void ShowPicture(bool on);
    void Take();
    // Runs right after the picture is hidden, before the item enters the inventory.
    virtual void AfterHide() {}
};

// A pick-up whose picture is its first child and that can lead on to `nextFrame`.
class MovingPickUp : public PickUpBase {
  public:
    bool MoveFrameAfterGet = false;
    eng::ObjRef nextFrame;
    eng::CompRef<eng::AudioSource> sndMove;

    void Awake() override;
    void OnEnable() override;
    void OnTapRelease();

  protected:
    // Whether the pick-up tap itself moves on.
    virtual bool MovesOnPickUp() const { return false; }
    void Move();
};

class GetCat : public MovingPickUp {};

class GetItem : public MovingPickUp {
  public:
    bool sync = false;

  protected:
    bool MovesOnPickUp() const override { return sync; }
};

// Also switches the hot-spot's own collider, so that once the item is gone taps reach what
// lies behind it.
class GetItem_Memo2 : public GetItem {
  public:
    eng::CompRef<eng::Collider> coll;

    void Awake() override;
    void OnEnable() override;

  protected:
    void AfterHide() override;

  private:
    void EnableCollider(bool on);
};

// A pick-up visible and takeable only while its requirement held when its view opened.
class GetItemReq : public PickUpBase {
  public:
    std::vector<clsRequirement> requirement;

    void OnEnable() override;
    void OnTapRelease();
};

// Shows `spSet` while its requirement list holds; evaluated at activation and on "Show".
class ShowItem : public eng::Component {
  public:
    eng::ObjRef spSet;
    std::vector<clsRequirement> requirement;
    void OnEnable() override;
    void Show();
};

// Hides `spSet` while its requirement list holds (an empty list always hides).
class HideItem : public eng::Component {
  public:
    eng::ObjRef spSet;
    std::vector<clsRequirement> requirement;
    void OnEnable() override;
};

// Shows `spSet` while a piece sits at board position `no` ("Board_Num" + no is not 0).
class ShowItem_Board : public eng::Component {
  public:
    eng::ObjRef spSet;
    int32_t no = 0;
    void OnEnable() override;
    void Show();
};

}  // namespace game
