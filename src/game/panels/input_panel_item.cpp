/*
 * Moves items between the inventory and a set of sockets until every socket holds what it wants.
 * Awake turns the accepted objects into a list of names, and each socket stores a position in that
 * list counted from 1, with 0 for empty. A tap either places the selected item or gives back the
 * held one, then judges the sockets and saves. After solving, taps lead to the open step instead.
 */
#include "game/panels/input_panel_item.h"

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/items/item_manager.h"

namespace game {

// An unset entry is logged but still takes a place as an empty name. Skipping it would shift the
// later items, and stored socket values would then name different ones.
void InputPanelItem::Awake() {
    BindButtons<InputPanelItemButton>(buttons, button_idx, "socket");
    items.clear();
    for (auto& o : _items) {
        if (!o) eng::LogError(Who() + ": an entry of _items is not set");
        items.push_back(o ? o->name() : std::string());
    }
}

void InputPanelItem::OnEnable() {
    LoadCleared();
    LoadButtons(buttons, button_idx);
    ShowLamp();
}

void InputPanelItem::OnDisable() {
    SaveData();
}

void InputPanelItem::SaveData() {
    SaveStep(button_idx);
}

// Counts from 1 so that 0 can mean no accepted item: with the items key and coin, coin gives 2. If
// a name occurs twice, the first one wins.
int32_t InputPanelItem::GetItemIndex(const std::string& itemName) {
    // No selection is an empty name, which no accepted item has.
    if (itemName.empty()) return 0;
    for (size_t j = 0; j < items.size(); ++j)
        if (items[j] == itemName) return static_cast<int32_t>(j + 1);
    return 0;
}

// Counts from 0, unlike GetItemIndex, so callers subtract 1 from a socket's value. An index
// outside the list gives an empty name.
std::string InputPanelItem::GetItemName(int32_t idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= items.size()) return {};
    return items[static_cast<size_t>(idx)];
}

void InputPanelItem::ButtonTapped(int32_t no) {
    if (isCleared != 0) {
        Open();
        return;
    }
    if (no < 0 || static_cast<size_t>(no) >= buttons.size()) {
        eng::LogError(Who() + ": ButtonTapped " + std::to_string(no) + " names no socket");
        return;
    }
    auto i = static_cast<size_t>(no);
    // May be null. The socket's value and the inventory still change then; just its picture is not
    // updated.
    InputPanelItemButton* socket = buttons[i].scr;
    bool moved = true;
    // Anything below 1 counts as empty, a negative stored value included.
    if (button_idx[i] < 1) {
        std::string name = ItemManager::GetSelectItemName();
        // With nothing selected, or an item not accepted here, this writes 0. The tap then makes
        // no sound and saves nothing by itself.
        button_idx[i] = GetItemIndex(name);
        if (button_idx[i] > 0) {
            SoundManager::PlaySound(soundSwitch);
            if (socket) socket->SetPanelIndex(button_idx[i]);
            // The item leaves the inventory once the socket holds it, so it is not in both places
            // after the tap.
            ItemManager::HideItem(name);
        } else {
            moved = false;
        }
    } else {
        // A socket holding 2 gives back the item at position 1 of the list.
        std::string name = GetItemName(button_idx[i] - 1);
        // A stored index outside the accepted items names nothing to give back; the socket
        // is emptied so that the player is not stuck with it.
        if (name.empty())
            eng::LogError(Who() + ": socket " + std::to_string(no) + " holds item index " +
                          std::to_string(button_idx[i]) + ", which names no item");
        SoundManager::PlaySound(soundSwitch);
        if (!name.empty()) ItemManager::ShowItem(name);
        // Emptied after the old value has served for the name and the log.
        button_idx[i] = 0;
        if (socket) socket->SetPanelIndex(0);
    }
    // The inventory and the sockets are stored together at once: a save by anyone else
    // before the panel's own would otherwise store the inventory without the item.
    if (CheckAnswer())
        Clear();
    else if (moved)
        SaveData();
}

void InputPanelItem::Open() {
    OpenStep(gameObject().parent(), isCleared != 0);
}

// A socket whose `ans` is 0 has to be empty: for answers 2 and 0, the second item goes in the
// first socket and nothing in the other.
bool InputPanelItem::CheckAnswer() {
    return AllAtAnswer(button_idx, buttons);
}

void InputPanelItem::Clear() {
    SolvedStep();
}

}  // namespace game

using namespace game;

// `ans` counts from 1 like the stored socket values, so the two can be compared directly.
ENG_RECORD(ButtonDataItem) {
    r.Field("button", &ButtonDataItem::button,
            "the socket's object (with an `InputPanelItemButton`)")
        .Field("ans", &ButtonDataItem::ans,
               "the item the socket wants: 1 for the first of `_items`, 0 for none");
}

ENG_COMPONENT(InputPanelItem) {
    t.Doc(
         "Sockets for inventory items: a tap on an empty socket takes the selected accepted item "
         "out of the inventory, a tap on a filled one gives it back. Solved when every socket "
         "holds its `ans`.")
        .Keys(
            "reads and writes `<_name>_isCleared` and `<_name>_Num0`..`<_name>_NumN`, one per "
            "entry of `buttons`. The dial keys hold the item in each socket (0 for none).");
    PanelCommonFields(t);
    PanelOpenFields(t);
    // `items` is not registered because Awake rebuilds it from `_items`. The order of `_items`
    // matters: reordering them changes what stored sockets and `ans` mean.
    t.Field("buttons", &InputPanelItem::buttons, "the sockets")
        .Field("_items", &InputPanelItem::_items,
               "the items the sockets accept (`ItemData` objects)")
        .Handler("ButtonTapped", &InputPanelItem::ButtonTapped,
                 "a tap on that socket (the sockets send it)")
        .Handler("Open", &InputPanelItem::Open,
                 "the open step: leaves for `nextFrame` once solved");
}
