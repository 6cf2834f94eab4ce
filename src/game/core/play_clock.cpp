#include "game/core/play_clock.h"

#include <cmath>
#include <cstdio>

#include "engine/prefs/pref_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace game {

void PlayClock::OnEnable() {
    base_ = world().hasPrefs() ? world().prefs().GetInt(kKey, 0) : 0;
    since_ = world().PlayerTime();
    running_ = this;
}

void PlayClock::OnDisable() {
    Record();
    if (running_ == this) running_ = nullptr;
}

void PlayClock::Record() {
    PlayClock* clock = running_;
    if (!clock || !clock->world().hasPrefs()) return;
    // The player's clock, not the frames' time: a still page runs no frames while the player
    // looks at a view and thinks, and that time is played too.
    double played = std::max(0.0, clock->world().PlayerTime() - clock->since_);
    double total = static_cast<double>(clock->base_) + std::round(played);
    // A year of play is far beyond any room; the cap keeps the stored integer sane.
    clock->world().prefs().SetInt(kKey, static_cast<int32_t>(std::min(total, 31536000.0)));
}

std::string PlayClock::Format(int32_t seconds) {
    seconds = std::max(0, seconds);
    int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char out[32];
    if (h > 0)
        std::snprintf(out, sizeof out, "%d:%02d:%02d", h, m, s);
    else
        std::snprintf(out, sizeof out, "%d:%02d", m, s);
    return out;
}

int32_t PlayClock::HintsUsed(const eng::PrefStore& prefs) {
    static constexpr std::string_view kMark = "_isWatched";
    int32_t n = 0;
    for (const std::string& key : prefs.Keys())
        if (key.size() > kMark.size() && key.ends_with(kMark) && prefs.GetInt(key, 0) == 1) ++n;
    return n;
}

}  // namespace game

ENG_STATIC_RESET(PlayClock) {
    game::PlayClock::ResetStatics();
}

using game::PlayClock;
ENG_COMPONENT(PlayClock) {
    t.Doc(
        "Counts the time played in the room under \"PlaySeconds\", so the ending can say how long "
        "the escape took.");
}
