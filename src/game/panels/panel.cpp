#include "game/panels/panel.h"

#include <charconv>
#include <stdexcept>

#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/room/solve_flash.h"

namespace game {

std::string Panel::Who() const {
    return Type().name + " " + _name + " on " + gameObject().Path();
}

void Panel::SetLamps(bool ok) {
    eng::GameObject* on = ok ? lampOK.get() : lampNG.get();
    eng::GameObject* off = ok ? lampNG.get() : lampOK.get();
    // A missing lamp where both are needed ends the action, as any broken setting does.
    if (lampsRequired_ && (!lampOK.get() || !lampNG.get()))
        throw std::runtime_error(Who() + ": lampOK and lampNG must both be set");
    // The check above runs before either lamp changes, so a throw leaves both as they were.
    if (on) on->SetActive(true);
    if (off) off->SetActive(false);
}

void Panel::SetLampCleared() {
    SetLamps(true);
}

void Panel::SetLampNotCleared() {
    SetLamps(false);
}

void Panel::LoadCleared() {
    isCleared = Settings::Get(ClearedKey());
}

int32_t Panel::ReadSetting(size_t i) const {
    return Settings::Get(SettingsKey(i));
}

void Panel::SolvedStep() {
    SoundManager::PlaySound(soundOK);
    SolveFlash::Flash();
    isCleared = 1;
    SaveData();
    SetLampCleared();
}

void Panel::SaveStep(const std::vector<int32_t>& settings) {
    Settings::Set(ClearedKey(), isCleared);
    for (size_t i = 0; i < settings.size(); ++i)
        Settings::Set(SettingsKey(i), settings[i]);
    Settings::Save();
}

void Panel::OpenStep(eng::GameObject* view, bool solved) {
    if (!OpenAfterClear || !solved) return;
    eng::GameObject* next = nextFrame.get();
    // Leaving the view with nowhere to go would leave the player facing an empty screen.
    if (!next) {
        eng::LogError(Who() + ": no nextFrame to open");
        return;
    }
    if (view) view->SetActive(false);
    SoundManager::PlaySound(soundOpen);
    next->SetActive(true);
}

std::optional<DialInput> ParseDialInput(const std::string& who, const std::string& info,
                                        size_t count) {
    size_t comma = info.find(',');
    size_t index = 0;
    bool ok = comma != std::string::npos && comma > 0;
    if (ok) {
        const char* first = info.data();
        const char* last = first + comma;
        auto [end, ec] = std::from_chars(first, last, index);
        // The whole text before the comma must be digits: "2x,left" stops at x and fails, while
        // "3,left" with a count of 4 gives index 3. The direction is passed on unchecked and may
        // be empty.
        ok = ec == std::errc() && end == last && index < count;
    }
    if (!ok) {
        eng::LogError(who + ": ButtonTapped \"" + info + "\" is not a dial index below " +
                      std::to_string(count) + ", a comma and a direction");
        return std::nullopt;
    }
    return DialInput{index, info.substr(comma + 1)};
}

}  // namespace game
