#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/items/item_manager.h"
#include "support/harness.h"

namespace roomtest {

// Scenario tests on the room fixture: a new game opened in one view, items put in the bar
// and selected by tapping their slots, sounds read with the times they played.
class RoomTest : public testsupport::GameTest {
  protected:
    void StartIn(const std::string& view) {
        Boot("room");
        Open(view);
    }
    // Shows exactly this view, as a move to it would.
    void Open(const std::string& view) {
        for (auto& v : S().Resolve("/FrameManager/Main")->children())
            if (v->name() != view) v->SetActive(false);
        S().Resolve("/FrameManager/Main/" + view)->SetActive(true);
    }
    void Select(const std::string& item) {
        game::ItemManager::ShowItem(item);
        game::SlotData* slot = game::ItemManager::GetSlotItem(item);
        ASSERT_NE(slot, nullptr) << item;
        auto i = std::find_if(game::ItemManager::slots.begin(), game::ItemManager::slots.end(),
                              [&](auto& s) { return &s == slot; }) -
                 game::ItemManager::slots.begin();
        Tap("/ItemManager/slots/slot" + std::to_string(i));
        ASSERT_TRUE(game::ItemManager::IsSelect(item)) << item;
    }
    bool InBar(const std::string& item) { return game::ItemManager::GetSlotItem(item) != nullptr; }
    int32_t Value(const std::string& key) { return game::Settings::Get(key); }
    // The stored value, as a continued game would read it.
    int32_t Stored(const std::string& key) { return S().prefs().GetInt(key, -1); }
    size_t Saves() const {
        size_t n = 0;
        for (auto& l : Logged())
            if (l.text == "Settings Save.") ++n;
        return n;
    }
    // Sounds since `from` (an index into the recorded plays), without the slot selections.
    std::vector<std::string> SoundsFrom(size_t from) const {
        std::vector<std::string> out;
        auto& plays = session_->mixer().plays;
        for (size_t i = from; i < plays.size(); ++i)
            if (plays[i].who != "ItemSelect") out.push_back(plays[i].who);
        return out;
    }
    size_t PlayCount() const { return session_->mixer().plays.size(); }
    // When the named sound last played, in simulated seconds.
    double PlayedAt(const std::string& who) const {
        auto& plays = session_->mixer().plays;
        for (size_t i = plays.size(); i-- > 0;)
            if (plays[i].who == who) return plays[i].at;
        return -1;
    }
    double Now() { return S().world().Time(); }
    float AngleZ(const std::string& path) {
        return S().Resolve(path)->transform.localEulerAngles.z;
    }
};

}  // namespace roomtest
