#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "support/harness.h"

namespace paneltest {

// The panels fixture: a hub view "N" with one move per panel view.
class PanelTest : public testsupport::GameTest {
  protected:
    static constexpr const char* kMain = "/FrameManager/Main/";

    // Boots the room and opens the view from "N" through its "To" + view move.
    void Enter(const std::string& view) {
        Boot("panels");
        Tap(std::string(kMain) + "N/To" + view);
        ASSERT_EQ(Views(), std::vector<std::string>{view});
        mark_ = Sounds().size();
    }
    // Leaves the current view for "N" and comes back through its move.
    void LeaveAndReturn(const std::string& view) {
        Tap(std::string(kMain) + view + "/Back");
        Tap(std::string(kMain) + "N/To" + view);
    }
    void TapIn(const std::string& view, const std::string& rel) {
        Tap(std::string(kMain) + view + "/" + rel);
    }
    bool ActiveIn(const std::string& view, const std::string& rel) {
        return Active(std::string(kMain) + view + "/" + rel);
    }
    template <class T>
    T& Comp(const std::string& path) {
        eng::GameObject* o = S().world().FindPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        T* c = o->GetComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    std::string SpriteOf(const std::string& path) { return Comp<eng::SpriteRenderer>(path).sprite; }
    // Sounds played since the previous call (or since Enter or a restart).
    std::vector<std::string> NewSounds() {
        auto all = Sounds();
        if (mark_ > all.size()) mark_ = 0;  // a restart begins a new recording
        std::vector<std::string> out(all.begin() + static_cast<long>(mark_), all.end());
        mark_ = all.size();
        return out;
    }
    int Stored(const std::string& key) { return S().prefs().GetInt(key, -1); }
    void WaitSeconds(double s) { S().Wait(s); }

    size_t mark_ = 0;
};

using Played = std::vector<std::string>;

}  // namespace paneltest
