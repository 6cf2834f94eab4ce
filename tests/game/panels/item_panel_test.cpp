// The item panel's sockets take the selected accepted item out of the inventory and give it
// back on a second tap; sockets and inventory are stored together, and the right items solve.
#include <gtest/gtest.h>

#include "game/items/item_manager.h"
#include "game/panels/input_panel_item.h"
#include "panel_test_support.h"

using game::InputPanelItem;
using game::ItemManager;
using game::Settings;
using paneltest::Played;

namespace {

// A socket holds an item index: 0 is empty, 1 is Board1 and 2 is Board2. An item is meant to be
// either in a socket or in the inventory, so the tests check both sides after each exchange.
class ItemPanelTest : public paneltest::PanelTest {
  protected:
    const std::string panel = std::string(kMain) + "Item/Panel";
    InputPanelItem& P() { return Comp<InputPanelItem>(panel); }
    // Opens the panel with the two board pieces and a key in the inventory.
    void EnterWithItems() {
        Enter("Item");
        // The items fill the slots in this order, so slot 0 is Board1, slot 1 is Board2 and slot 2
        // is the key.
        for (const char* item : {"Board1", "Board2", "KeyD1"})
            ItemManager::ShowItem(item);
    }
    void Select(int slot) {
        Tap("/ItemManager/slots/slot" + std::to_string(slot));
        // Dropping the sound of the slot tap leaves the sounds of the socket for the next check.
        NewSounds();
    }
    void Socket(int i) { TapIn("Item", "Panel/S" + std::to_string(i)); }
    std::string Shows(int i) { return SpriteOf(panel + "/S" + std::to_string(i)); }
    bool InInventory(const std::string& item) { return ItemManager::GetSlotItem(item) != nullptr; }
};

TEST_F(ItemPanelTest, ASocketTakesTheSelectedItemAndGivesItBack) {
    EnterWithItems();
    Select(0);
    Socket(1);
    EXPECT_EQ(NewSounds(), Played{"Switch"});
    EXPECT_EQ(Shows(1), "sprites/board1.png");
    EXPECT_FALSE(InInventory("Board1"));
    EXPECT_EQ(ItemManager::GetSelectItemName(), "");
    // Stored together at once, so no later save can keep one without the other.
    EXPECT_EQ(Stored("Board_Num1"), 1);
    // The taken item leaves a gap in slot 0; the items behind it do not move up.
    EXPECT_EQ(S().prefs().GetString("Items", ""), ",Board2,KeyD1,,,");

    Socket(1);
    EXPECT_EQ(NewSounds(), Played{"Switch"});
    EXPECT_EQ(Shows(1), "sprites/empty.png");
    EXPECT_TRUE(InInventory("Board1"));
    // The returned item goes back into the free slot but is not selected, so another tap on the
    // socket would not put it in again.
    EXPECT_EQ(ItemManager::GetSelectItemName(), "");
    EXPECT_EQ(Stored("Board_Num1"), 0);
    EXPECT_EQ(S().prefs().GetString("Items", ""), "Board1,Board2,KeyD1,,,");
    EXPECT_EQ(Settings::Get("Board_isCleared"), 0);
}

// Slot -1 stands for no selection, and slot 2 holds the key, which the socket refuses. Both taps
// are silent and leave the key where it was.
TEST_F(ItemPanelTest, AnEmptySocketIgnoresNoSelectionAndItemsItDoesNotAccept) {
    for (int slot : {-1, 2}) {
        ClearData();
        EnterWithItems();
        if (slot >= 0) Select(slot);
        Socket(0);
        EXPECT_EQ(NewSounds(), Played{}) << slot;
        EXPECT_EQ(Shows(0), "sprites/empty.png") << slot;
        EXPECT_EQ(P().button_idx, (std::vector<int32_t>{0, 0})) << slot;
        EXPECT_TRUE(InInventory("KeyD1"));
    }
}

// The solution is Board1 in socket 0 and Board2 in socket 1. The second socket tap both places the
// item and judges the panel, hence the two sounds.
TEST_F(ItemPanelTest, TheLastRightItemSolvesInTheSameTapAndEverythingIsSaved) {
    EnterWithItems();
    Select(0);
    Socket(0);
    Select(1);
    Socket(1);
    EXPECT_EQ(NewSounds(), (Played{"Switch", "OK"}));
    EXPECT_TRUE(ActiveIn("Item", "Panel/LampOK"));
    EXPECT_FALSE(ActiveIn("Item", "Panel/LampNG"));
    EXPECT_EQ(Stored("Board_isCleared"), 1);
    EXPECT_EQ(Stored("Board_Num0"), 1);
    EXPECT_EQ(Stored("Board_Num1"), 2);
    EXPECT_EQ(S().prefs().GetString("Items", ""), ",,KeyD1,,,");

    // On an unsolved panel this tap would give Board1 back; once solved, it opens the panel
    // instead.
    Socket(0);  // solved: opens, keeps its items
    EXPECT_EQ(Views(), std::vector<std::string>{"ItemOpen"});
    EXPECT_EQ(NewSounds(), Played{"Open"});
    EXPECT_FALSE(InInventory("Board1"));
}

TEST_F(ItemPanelTest, APanelWhoseSocketsMustStayEmptyIsSolvedByATapWithNothingSelected) {
    EnterWithItems();
    // An answer of 0 means an empty socket. The tap below moves no item and so makes no switch
    // sound, yet the panel is judged all the same.
    for (auto& b : P().buttons)
        b.ans = 0;
    Socket(1);
    EXPECT_EQ(NewSounds(), Played{"OK"});
    EXPECT_EQ(Settings::Get("Board_isCleared"), 1);
}

TEST_F(ItemPanelTest, SocketsAndInventorySurviveARestart) {
    EnterWithItems();
    Select(1);
    // Board2 is accepted in socket 0 although it is not the right answer there, so the panel stays
    // unsolved and the item can be taken out after the restart.
    Socket(0);
    Restart();
    EXPECT_EQ(Views(), std::vector<std::string>{"Item"});
    EXPECT_EQ(Shows(0), "sprites/board2.png");
    EXPECT_FALSE(InInventory("Board2"));
    EXPECT_TRUE(InInventory("Board1"));
    Socket(0);
    EXPECT_TRUE(InInventory("Board2"));
}

// The bad index is reported when the tap tries to give the item back. The socket then becomes
// empty, so it does not stay blocked by an item that cannot be returned.
TEST_F(ItemPanelTest, AStoredItemIndexThatNamesNoItemEmptiesTheSocketWithAnError) {
    EnterWithItems();
    Tap(std::string(kMain) + "Item/Back");
    S().prefs().SetInt("Board_Num0", 7);
    Restart();
    Tap(std::string(kMain) + "N/ToItem");
    Socket(0);
    EXPECT_TRUE(LogHas("socket 0 holds item index 7, which names no item"));
    EXPECT_EQ(P().button_idx[0], 0);
    EXPECT_EQ(Shows(0), "sprites/empty.png");
}

}  // namespace
