#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/game_object.h"

namespace eng {
class PrefStore;
}

namespace game {

// Counts the time played in the room and keeps it under "PlaySeconds", a preference outside
// the progress catalogue that a new game erases with the rest, so that the ending can say how
// long the escape took. It is written as the room closes and at every change of view, so a
// game killed from outside loses at most the time since the last one.
class PlayClock : public eng::Component {
  public:
    static constexpr const char* kKey = "PlaySeconds";

    void OnEnable() override;
    void OnDisable() override;
    // Writes the time played so far, when a clock is running.
    static void Record();
    // The time played as the ending shows it: "m:ss", or "h:mm:ss" from an hour on.
    static std::string Format(int32_t seconds);
    // How many hints the player unlocked in this game (the marks a new game erases).
    static int32_t HintsUsed(const eng::PrefStore& prefs);
    // A new world has no clock running.
    static void ResetStatics() { running_ = nullptr; }

  private:
    static inline PlayClock* running_ = nullptr;
    int32_t base_ = 0;
    double since_ = 0;
};

}  // namespace game
