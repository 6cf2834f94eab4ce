#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/panels/panel.h"
#include "game/panels/panel_buttons.h"

namespace game {

struct ButtonDataItem {
    eng::ObjRef button;
    int32_t ans = 0;
    InputPanelItemButton* scr = nullptr;
};

// Sockets for inventory items: a tap on an empty socket takes the selected accepted item out
// of the inventory, a tap on a filled one gives it back. Socket k holds item index k (1 =
// the first of `_items`, 0 = empty); solved when every socket holds its `ans`.
class InputPanelItem : public Panel {
  public:
    std::vector<ButtonDataItem> buttons;
    std::vector<eng::ObjRef> _items;
    std::vector<std::string> items;
    std::vector<int32_t> button_idx;

    InputPanelItem() { lampsRequired_ = true; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SaveData() override;
    virtual int32_t GetItemIndex(const std::string& itemName);
    virtual std::string GetItemName(int32_t idx);
    virtual void ButtonTapped(int32_t no);
    virtual void Open();
    virtual bool CheckAnswer();
    virtual void Clear();
};

}  // namespace game
