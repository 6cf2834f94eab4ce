#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace game {

// One item of the catalogue, on a child of the manager's "Items" object; the child's name is
// the item's name.
class ItemData : public eng::Component {
  public:
    std::string itemName;
    std::string sprite;
    int32_t idx = 0;
    std::string sprite_en;
    std::string sprite_ja;
    float detailScale = 1;
    // What the detail view says of the item, per language.
    std::string name_en;
    std::string name_ja;
    std::string description_en;
    std::string description_ja;

    // The name and description in the device's language; the English ones where the Japanese
    // are missing.
    const std::string& Name() const;
    const std::string& Description() const;

    // Chooses the picture by the system language when both language pictures are set.
    void Start() override;
};

// One slot of the bar: the item it holds (empty text for none), its picture and highlight.
struct SlotData {
    std::string itemName;
    eng::CompRef<eng::SpriteRenderer> sr;
    eng::ObjRef frame;
    float detailScale = 1;
    // The slot's "new" child: the mark of an item received and not yet selected.
    eng::ObjRef mark;
    bool isNew = false;
};

// The enlarged picture of an item; "OnCloseTapped" hides it.
// Its optional text displays `nameText` and `descriptionText` carry the item's name and
// description.
class ItemDetail : public eng::Component {
  public:
    eng::CompRef<eng::SpriteRenderer> sr;
    eng::CompRef<eng::Text> nameText;
    eng::CompRef<eng::Text> descriptionText;

    void SetSprite(const std::string& sprite, float scale);
    // The name and description of the item, or empty texts for none.
    void SetTexts(const ItemData* item);
    void OnCloseTapped();
};

// The six-slot inventory. Its state is class-wide so that every component reaches it without
// a reference; the manager's creation in the room scene rebuilds it and loads "Items". A slot
// is selected while its "frame" object is active in the hierarchy.
class ItemManager : public eng::Component {
  public:
    static constexpr int kSlotCount = 6;

    static inline std::map<std::string, eng::CompRef<ItemData>> items;
    static inline std::array<SlotData, kSlotCount> slots;
    static inline eng::ObjRef itemDetail;
    static inline eng::ObjRef objHintManager;
    // An optional message strip under the manager, "DoesNotFit", that says so when the
    // selected item is used where it does not fit.
    static inline eng::ObjRef doesNotFit;
    // An optional line under the manager, "Selected", shown while an item is selected; its
    // child "Name" (a text display) names the item.
    static inline eng::ObjRef selectedLine;

    void Awake() override;
    void ItemTapped(int32_t i);
    void HideItemManager();
    void ShowItemManager();

    static void LoadData();
    static void SaveData();
    static void ShowItem(const std::string& name);
    static void HideItem(const std::string& name);
    static bool IsSelect(const std::string& name);
    static std::string GetSelectItemName();
    // The first slot holding the name, or nullptr.
    static SlotData* GetSlotItem(const std::string& name);
    // The first selected slot, or nullptr.
    static SlotData* GetSelectSlotItem();
    // For the slot that holds the item; no sound.
    static void ShowDetail(const std::string& name);
    // For the selected slot; closes the hint screen and plays "ItemSelect".
    static void ShowDetail();
    static void CloseDetail();
    // Whether the slot shows the mark of an item received and not yet selected.
    static bool IsNew(int slot);
    // Shows the "DoesNotFit" message when an item is selected; a target calls it when it
    // refuses the selected item.
    static void SayItDoesNotFit();

    // The text saved under "Items": the six slot names joined by ",".
    static std::string SavedText();
    // Whether the inventory was built from the preferences in this process; until then a
    // save leaves the stored inventory alone.
    static bool Loaded();
    static void ResetStatics();
};

// The slot tap: sends "ItemTapped" with `idx` to the manager, two levels up.
class ItemOnClick : public eng::Component {
  public:
    int32_t idx = 0;
    void OnTapRelease();
};

// The detail button: opens the detail view for the selected slot.
class MagOnClick : public eng::Component {
  public:
    void OnTapRelease();
};

// Fits the bar once at start: smaller and lower on screens less than 1.5 times as tall as wide.
class ItemSlotsSizeAdjuster : public eng::Component {
  public:
    eng::ObjRef slots;
    void Awake() override;
    void Start() override;
};

}  // namespace game
