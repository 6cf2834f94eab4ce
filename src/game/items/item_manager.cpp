/*
 * Keeps the inventory bar in static state and mirrors it to the preferences as two comma-separated
 * texts, one of the items held and one of those still marked new. Awake builds the catalogue,
 * finds the slot objects and then has LoadData put the saved names back through ShowItem; the
 * loaded flag holds back writes until the first load is complete. Selection has no variable of its
 * own: a slot is selected while its frame is active, so queries read the scene. Taps come in from
 * ItemOnClick and MagOnClick, and the detail view takes its picture from the slot and its texts
 * from the catalogue.
 */
#include "game/items/item_manager.h"

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/room/message_strip.h"

namespace game {

namespace {

const char* kItemsKey = "Items";
// Five commas part six empty names, the same text SavedText gives for an empty bar; it has to
// change along with the number of slots.
const char* kEmptyItems = ",,,,,";
// The items received and not yet selected, in the same form as "Items"; kept apart from the
// progress so that an older save without it simply shows no marks.
const char* kNewItemsKey = "ItemsNew";

// Set at the end of LoadData and cleared by ResetStatics. SaveData and SaveMarks both write
// nothing while it is false.
bool loaded = false;

// Names can come from an old or damaged save; control characters must not split a log line.
std::string Printable(const std::string& name) {
    std::string out;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the test for control
        // characters. As unsigned they are copied unchanged, so UTF-8 names stay readable. A line
        // feed, 10, comes out as \x0a: 10 >> 4 is 0 and 10 & 0xf is a.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// Asks for the whole hierarchy, so while the bar is hidden no slot counts as selected.
bool FrameActive(const SlotData& s) {
    eng::GameObject* f = s.frame.get();
    return f && f->activeInHierarchy();
}

// The line over the bar that names the selected item, shown only while one is selected, so
// that selecting and putting away are both seen.
void ShowSelection() {
    eng::GameObject* line = ItemManager::selectedLine.get();
    if (!line) return;
    SlotData* s = ItemManager::GetSelectSlotItem();
    // Awake lets no empty name into the catalogue, so a framed but empty slot finds no entry and
    // the line is hidden.
    auto it = s ? ItemManager::items.find(s->itemName) : ItemManager::items.end();
    const ItemData* data = it == ItemManager::items.end() ? nullptr : it->second.get();
    eng::GameObject* name = line->FindChild("Name");
    if (auto* text = name ? name->GetComponent<eng::Text>() : nullptr)
        text->text = data ? data->Name() : std::string();
    line->SetActive(data != nullptr);
}

// Frames are to be switched through here, as this is what keeps the line with the selected item's
// name in step.
void SetFrame(SlotData& s, bool on) {
    if (auto* f = s.frame.get()) f->SetActive(on);
    ShowSelection();
}

void SetSlotSprite(SlotData& s, const std::string& sprite) {
    if (auto* r = s.sr.get()) r->sprite = sprite;
}

// Each slot keeps its place in the text: if only slot 2 is new and holds key, the result is
// ",,key,,,".
void SaveMarks() {
    if (!loaded) return;
    std::string text;
    for (size_t i = 0; i < ItemManager::slots.size(); ++i) {
        if (i > 0) text += ',';
        const SlotData& s = ItemManager::slots[i];
        if (s.isNew) text += s.itemName;
    }
    eng::World::Require().prefs().SetString(kNewItemsKey, text);
}

void SetMark(SlotData& s, bool on) {
    bool changed = s.isNew != on;
    // The flag is set before SaveMarks, which reads it from the slots. It is kept and saved even
    // when the slot has no "new" child to show it.
    s.isNew = on;
    if (auto* m = s.mark.get()) m->SetActive(on);
    if (changed) SaveMarks();
}

const ItemData* Entry(const std::string& name) {
    auto it = ItemManager::items.find(name);
    return it == ItemManager::items.end() ? nullptr : it->second.get();
}

void OpenDetail(const SlotData& s) {
    eng::GameObject* d = ItemManager::itemDetail.get();
    if (!d) {
        eng::LogError("ItemManager : no ItemDetail to show");
        return;
    }
    d->SetActive(true);
    auto* detail = d->GetComponent<ItemDetail>();
    if (!detail) {
        eng::LogError("ItemManager : ItemDetail has no ItemDetail component");
        return;
    }
    auto* r = s.sr.get();
    // The picture comes from the slot's renderer, so the detail view shows what the bar shows.
    detail->SetSprite(r ? r->sprite : std::string(), s.detailScale);
    detail->SetTexts(Entry(s.itemName));
}

}  // namespace

// Emptying the slots and clearing loaded belong together: with loaded still true, the next save
// would write an empty inventory over the stored one.
void ItemManager::ResetStatics() {
    items.clear();
    slots = {};
    itemDetail = eng::ObjRef();
    objHintManager = eng::ObjRef();
    doesNotFit = eng::ObjRef();
    selectedLine = eng::ObjRef();
    loaded = false;
}

ENG_STATIC_RESET(ItemManager) {
    ItemManager::ResetStatics();
}

bool ItemManager::Loaded() {
    return loaded;
}

void ItemData::Start() {
    // The choice by language needs both pictures; if either is missing, sprite keeps the value it
    // was given.
    if (sprite_en.empty() || sprite_ja.empty()) return;
    sprite = world().platform().Language() == "ja" ? sprite_ja : sprite_en;
}

const std::string& ItemData::Name() const {
    // The && binds before the ?:, so the Japanese name is used only when the language is Japanese
    // and the name is filled in. The result refers to a field and is valid only while this item
    // exists.
    return world().platform().Language() == "ja" && !name_ja.empty() ? name_ja : name_en;
}

const std::string& ItemData::Description() const {
    return world().platform().Language() == "ja" && !description_ja.empty() ? description_ja
                                                                            : description_en;
}

// A null item empties both texts, so the words of the item shown before do not stay.
void ItemDetail::SetTexts(const ItemData* item) {
    if (auto* t = nameText.get()) t->text = item ? item->Name() : std::string();
    if (auto* t = descriptionText.get()) t->text = item ? item->Description() : std::string();
}

void ItemDetail::SetSprite(const std::string& sprite, float scale) {
    auto* r = sr.get();
    if (!r) {
        eng::LogError("ItemDetail on " + gameObject().Path() + ": no sr to show the item");
        return;
    }
    r->sprite = sprite;
    // The scale is set rather than multiplied, so opening the view repeatedly does not make the
    // picture grow.
    r->gameObject().transform.localScale = {scale, scale, 1};
}

void ItemDetail::OnCloseTapped() {
    SoundManager::PlaySound("ItemSelect");
    gameObject().SetActive(false);
}

void ItemManager::Awake() {
    eng::LogInfo("ItemManager Start.");
    // Registered before anything is loaded; a save that comes in early is stopped by the loaded
    // flag.
    Settings::SetSaveListener(&ItemManager::SaveData);
    eng::GameObject& self = gameObject();

    itemDetail = self.FindChild("ItemDetail");
    doesNotFit = self.FindChild("DoesNotFit");
    // Found before the slots are set up, because SetFrame below already updates this line.
    selectedLine = self.FindChild("Selected");
    if (auto* line = selectedLine.get()) line->SetActive(false);
    if (auto* d = itemDetail.get())
        d->SetActive(false);
    else
        eng::LogError("ItemManager : no \"ItemDetail\" under " + self.Path());

    items.clear();
    if (eng::GameObject* catalogue = self.FindChild("Items")) {
        for (auto& child : catalogue->children()) {
            auto* data = child->GetComponent<ItemData>();
            const std::string& name = child->name();
            // Entries that would break the saved text or index outside the bar are left out,
            // so the rest of the inventory still works.
            if (!data) {
                eng::LogError("ItemManager : " + child->Path() + " has no ItemData");
                continue;
            }
            // A comma inside a name would split it on loading: "red,key" would come back as the
            // two names red and key. An empty name stands for an empty slot.
            if (name.empty() || name.find(',') != std::string::npos) {
                eng::LogError("ItemManager : item name \"" + Printable(name) +
                              "\" is empty or holds a comma");
                continue;
            }
            // ShowItem uses idx as an array index without another check, so this is where its
            // range is ensured.
            if (data->idx < 0 || data->idx >= kSlotCount) {
                eng::LogError("ItemManager : item " + name + " has slot " +
                              std::to_string(data->idx) + ", outside 0 to 5");
                continue;
            }
            // The first child with a name keeps it; later ones are left out.
            if (items.count(name)) {
                eng::LogError("ItemManager : item name " + name + " is used twice");
                continue;
            }
            data->itemName = name;
            items[name] = data;
        }
    } else {
        eng::LogError("ItemManager : no \"Items\" under " + self.Path());
    }

    eng::GameObject* bar = self.FindChild("slots");
    if (!bar) eng::LogError("ItemManager : no \"slots\" under " + self.Path());
    for (int i = 0; i < kSlotCount; ++i) {
        SlotData& s = slots[static_cast<size_t>(i)];
        // Reset before the object is looked up, so a slot missing from the scene still has an
        // empty entry that can hold and save an item, only without a picture.
        s = SlotData();
        std::string slotName = "slot" + std::to_string(i);
        eng::GameObject* slot = bar ? bar->FindChild(slotName) : nullptr;
        if (!slot) {
            if (bar) eng::LogError("ItemManager : no \"" + slotName + "\" under " + bar->Path());
            continue;
        }
        if (eng::GameObject* img = slot->FindChild("item_img"))
            s.sr = img->GetComponent<eng::SpriteRenderer>();
        if (!s.sr) eng::LogError("ItemManager : " + slot->Path() + " has no item_img picture");
        s.frame = slot->FindChild("frame");
        if (!s.frame) eng::LogError("ItemManager : " + slot->Path() + " has no frame");
        s.mark = slot->FindChild("new");
        // Switched off directly, since isNew is already false in the fresh slot and there is
        // nothing to save.
        if (auto* m = s.mark.get()) m->SetActive(false);
        SetSlotSprite(s, "");
        SetFrame(s, false);
    }

    // Has to follow both the catalogue and the slots: ShowItem looks names up in the first and
    // writes into the second.
    LoadData();
    objHintManager = world().Find("HintManager");
}

// An item goes to the slot its catalogue entry names, not to its place in the text: "key,,,,,"
// puts key in slot 3 if its idx is 3. Names missing from the catalogue are logged and dropped, and
// so are absent from the next save.
void ItemManager::LoadData() {
    std::string text = eng::World::Require().prefs().GetString(kItemsKey, kEmptyItems);
    size_t start = 0;
    // The <= lets the piece after the last comma be read, even an empty one. For "a,,b" start goes
    // 0, 2, 3 and then 5, which is past the size of 4 and ends the loop.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string piece = text.substr(start, comma - start);
        if (!piece.empty()) ShowItem(piece);
        start = comma + 1;
    }
    // Read after the items, because a mark is matched against the names already in the slots.
    std::string marks = eng::World::Require().prefs().GetString(kNewItemsKey, "");
    for (size_t from = 0; from <= marks.size();) {
        size_t comma = marks.find(',', from);
        if (comma == std::string::npos) comma = marks.size();
        std::string name = marks.substr(from, comma - from);
        // A mark counts only for an item that is still in its own slot.
        if (SlotData* s = name.empty() ? nullptr : GetSlotItem(name)) SetMark(*s, true);
        from = comma + 1;
    }
    loaded = true;
}

// The form LoadData reads: with only key in slot 1 it is ",key,,,,".
std::string ItemManager::SavedText() {
    std::string text;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i > 0) text += ',';
        text += slots[i].itemName;
    }
    return text;
}

void ItemManager::SaveData() {
    // Before the room has loaded the inventory the slots are empty only because nothing was
    // read yet; writing them would erase the stored items.
    if (!loaded) return;
    eng::World::Require().prefs().SetString(kItemsKey, SavedText());
}

// Changes the bar only; the items reach the preferences when SaveData runs, whereas a changed mark
// is stored at once.
void ItemManager::ShowItem(const std::string& name) {
    auto it = items.find(name);
    ItemData* data = it == items.end() ? nullptr : it->second.get();
    if (!data) {
        eng::LogError("ItemManager : ShowItem:" + Printable(name) + " is not exists.");
        return;
    }
    SlotData& s = slots[static_cast<size_t>(data->idx)];
    if (!s.itemName.empty()) eng::LogWarning(s.itemName + "->" + data->itemName);
    // The mark belonged to the item that was in the slot, so a different one starts without it.
    // Showing the same item again keeps its mark.
    if (s.itemName != data->itemName) SetMark(s, false);
    s.itemName = data->itemName;
    SetSlotSprite(s, data->sprite);
    s.detailScale = data->detailScale;
}

void ItemManager::HideItem(const std::string& name) {
    bool found = false;
    for (auto& s : slots) {
        // An empty name would match each empty slot, so it is never treated as found.
        if (s.itemName != name || name.empty()) continue;
        found = true;
        SetMark(s, false);
        s.itemName.clear();
        SetSlotSprite(s, "");
        // An emptied slot must not stay selected; this also hides the line with the item's name.
        SetFrame(s, false);
    }
    if (!found) eng::LogInfo("ItemManager : HideItem:" + Printable(name) + " is not exists.");
}

bool ItemManager::IsSelect(const std::string& name) {
    if (name.empty()) return false;
    for (auto& s : slots)
        if (s.itemName == name && FrameActive(s)) return true;
    return false;
}

std::string ItemManager::GetSelectItemName() {
    SlotData* s = GetSelectSlotItem();
    return s ? s->itemName : std::string();
}

// An empty name gives the first empty slot, so callers check for that before they ask.
SlotData* ItemManager::GetSlotItem(const std::string& name) {
    for (auto& s : slots)
        if (s.itemName == name) return &s;
    return nullptr;
}

// Takes the first framed slot in bar order, which is the selected one as long as ItemTapped keeps
// a single frame on. The pointer refers to the static slots, so the caller does not own it.
SlotData* ItemManager::GetSelectSlotItem() {
    for (auto& s : slots)
        if (FrameActive(s)) return &s;
    return nullptr;
}

void ItemManager::ShowDetail(const std::string& name) {
    if (name.empty()) return;
    SlotData* s = GetSlotItem(name);
    if (!s) return;
    // This is the pop-up of an item just taken: its slot shows it as new until it is selected.
    SetMark(*s, true);
    OpenDetail(*s);
}

bool ItemManager::IsNew(int slot) {
    if (slot < 0 || slot >= kSlotCount) return false;
    return slots[static_cast<size_t>(slot)].isNew;
}

void ItemManager::ShowDetail() {
    SlotData* s = GetSelectSlotItem();
    if (!s) return;
    // The hint screen is closed before the detail view opens, just as _ShowHint closes the detail
    // view, so the two do not lie over each other.
    if (auto* hint = objHintManager.get()) eng::World::Require().SendMessage(hint, "CloseHint");
    SoundManager::PlaySound("ItemSelect");
    OpenDetail(*s);
}

void ItemManager::SayItDoesNotFit() {
    eng::GameObject* say = doesNotFit.get();
    // With nothing selected there is no item that could fail to fit, so nothing is said.
    if (!say || !GetSelectSlotItem()) return;
    MessageStrip::SayRefusal(*say);
}

void ItemManager::CloseDetail() {
    eng::GameObject* d = itemDetail.get();
    if (d && d->activeInHierarchy()) d->SetActive(false);
}

void ItemManager::ItemTapped(int32_t i) {
    if (i < 0 || i >= kSlotCount) {
        eng::LogError("ItemManager : ItemTapped: no slot " + std::to_string(i));
        return;
    }
    SlotData& s = slots[static_cast<size_t>(i)];
    if (s.itemName.empty()) return;
    SoundManager::PlaySound("ItemSelect");
    // Done before the selection test, so a tap that puts the item away clears the mark as well.
    SetMark(s, false);
    // A tap on the selected slot puts its item away and leaves nothing selected.
    if (FrameActive(s)) {
        SetFrame(s, false);
        return;
    }
    // The other frames go off first. Moving from slot 1 to slot 4 with frame 1 still on,
    // GetSelectSlotItem would find slot 1 and the line would name the wrong item.
    for (auto& other : slots)
        SetFrame(other, false);
    SetFrame(s, true);
}

// The slots and their frames keep their state: while the bar is hidden IsSelect is false, and a
// selection counts again once the bar is shown.
void ItemManager::HideItemManager() {
    gameObject().SetActive(false);
}

void ItemManager::ShowItemManager() {
    gameObject().SetActive(true);
}

void ItemOnClick::OnTapRelease() {
    // The two parents are the "slots" object and the manager, the layout Awake searches. The idx
    // must equal the number in the slot's name, since ItemTapped uses it as the array index.
    eng::GameObject* p = gameObject().parent();
    eng::GameObject* manager = p ? p->parent() : nullptr;
    world().SendMessage(manager, "ItemTapped", idx);
}

void MagOnClick::OnTapRelease() {
    ItemManager::ShowDetail();
}

void ItemSlotsSizeAdjuster::Awake() {
    if (!slots) slots = &gameObject();
}

void ItemSlotsSizeAdjuster::Start() {
    eng::GameObject* o = slots.get();
    if (!o) return;
    int w = world().platform().ScreenWidth();
    int h = world().platform().ScreenHeight();
    // Guards the division below, which needs a width above zero.
    if (w <= 0 || h <= 0) {
        eng::LogWarning("ItemSlotsSizeAdjuster: no screen size; the bar keeps its layout");
        return;
    }
    float ratio = static_cast<float>(h) / static_cast<float>(w);
    eng::Transform& t = o->transform;
    // A 768 by 1024 screen gives 1.33 and gets the smaller, lower bar; 1080 by 1920 gives 1.78 and
    // the full one, as does exactly 1.5.
    if (ratio < 1.5f) {
        t.localPosition.y = -0.475f;
        t.localScale = {0.8f, 0.8f, 0.8f};
    } else {
        // Written out rather than left alone, so on tall screens the scene's own height and scale
        // for the bar are replaced too.
        t.localPosition.y = 0;
        t.localScale = {1, 1, 1};
    }
}

}  // namespace game

using namespace game;

ENG_COMPONENT(ItemData) {
    t.Doc(
        "One item of the catalogue, on a child of the item manager's \"Items\" object; the child's "
        "name is the item's name, which its `isv`/`iss` keys are made from.");
    t.Field("itemName", &ItemData::itemName,
            "the item's name: made from the object's name at start (a scene's value is replaced)")
        .Field("sprite", &ItemData::sprite, "the picture in the bar and the detail view")
        .Field("idx", &ItemData::idx, "the slot of the bar it goes to when received, 0 to 5")
        .Field("sprite_en", &ItemData::sprite_en,
               "the picture in English (with `sprite_ja`: chosen by language)")
        .Field("sprite_ja", &ItemData::sprite_ja, "the picture in Japanese")
        .Field("detailScale", &ItemData::detailScale, "the picture's scale in the detail view")
        .Field("name_en", &ItemData::name_en, "the name the detail view shows in English")
        .Field("name_ja", &ItemData::name_ja, "the name in Japanese (empty: the English one)")
        .Field("description_en", &ItemData::description_en, "the description in English")
        .Field("description_ja", &ItemData::description_ja,
               "the description in Japanese (empty: the English one)");
}
ENG_COMPONENT(ItemDetail) {
    t.Doc(
        "The enlarged picture of an item, with its name and description; `OnCloseTapped` hides "
        "it.");
    t.Field("sr", &ItemDetail::sr, "the sprite that shows the picture")
        .Field("nameText", &ItemDetail::nameText, "the text that shows the item's name (optional)")
        .Field("descriptionText", &ItemDetail::descriptionText,
               "the text that shows its description (optional)")
        .Handler("OnCloseTapped", &ItemDetail::OnCloseTapped);
}
ENG_COMPONENT(ItemManager) {
    t.Doc(
        "The six-slot inventory bar; it saves the slots under \"Items\". A slot is selected while "
        "its \"frame\" child is active; an optional \"DoesNotFit\" child says so when the selected "
        "item is used where it does not fit.");
    // ItemOnClick sends "ItemTapped" as text, so this name and the one in its OnTapRelease have to
    // change together.
    t.Handler("ItemTapped", &ItemManager::ItemTapped,
              "selects that slot (its `ItemOnClick` sends it)")
        .Handler("HideItemManager", &ItemManager::HideItemManager, "hides the bar")
        .Handler("ShowItemManager", &ItemManager::ShowItemManager, "shows the bar");
}
ENG_COMPONENT(ItemOnClick) {
    t.Doc("A slot of the bar: a tap sends `ItemTapped` with `idx` to the manager two levels up.");
    t.Field("idx", &ItemOnClick::idx, "the slot's index, 0 to 5")
        .Handler("OnTapRelease", &ItemOnClick::OnTapRelease);
}
ENG_COMPONENT(MagOnClick) {
    t.Doc("The detail button: opens the detail view of the selected item.");
    t.Handler("OnTapRelease", &MagOnClick::OnTapRelease);
}
ENG_COMPONENT(ItemSlotsSizeAdjuster) {
    t.Doc(
        "Fits the bar once at start: smaller and lower on screens less than 1.5 times as tall as "
        "wide.");
    t.Field("slots", &ItemSlotsSizeAdjuster::slots, "the bar's object");
}
