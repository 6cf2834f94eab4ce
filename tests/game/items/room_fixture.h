#pragma once

#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "game/items/item_manager.h"
#include "support/harness.h"

namespace testsupport {

// A scenario test on the item fixture rooms, whose views sit under /FrameManager/Main.
class RoomTest : public GameTest {
  protected:
    using Names = std::vector<std::string>;

    // Sounds played since the previous call.
    Names NewSounds() {
        auto all = Sounds();
        Names out(all.begin() + static_cast<long>(soundsSeen_), all.end());
        soundsSeen_ = all.size();
        return out;
    }
    // Closes the open views and opens `view`, as a move there does.
    void Open(const std::string& view) {
        for (auto& v : Views())
            S().world().FindPath("/FrameManager/Main/" + v)->SetActive(false);
        S().world().FindPath("/FrameManager/Main/" + view)->SetActive(true);
    }
    Names Slots() {
        Names out;
        for (auto& s : game::ItemManager::slots)
            out.push_back(s.itemName);
        return out;
    }

    size_t soundsSeen_ = 0;
};

}  // namespace testsupport
