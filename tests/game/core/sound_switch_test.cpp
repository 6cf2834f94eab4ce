// The sound switch: every sound off or on, shown by its button, kept across starts and by a
// new game, and the same switch on the title and in the room.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/prefs/pref_store.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "support/harness.h"

namespace {

class SoundSwitchTest : public testsupport::GameTest {
  protected:
    std::string Shown(const std::string& button) {
        bool on = Active(button + "/On"), off = Active(button + "/Off");
        return on == off ? "both or neither" : on ? "on" : "off";
    }
};

TEST_F(SoundSwitchTest, OffIsKeptAcrossStartsAndANewGameAndShownWhereverTheSwitchIs) {
    Boot("../../content", "title");
    EXPECT_EQ(Shown("/Title/Sound"), "on");
    Tap("/Title/Sound");
    EXPECT_EQ(Shown("/Title/Sound"), "off");
    EXPECT_TRUE(eng::AudioSource::muted);
    EXPECT_EQ(S().prefs().GetInt(game::SoundManager::kSoundOff, 0), 1);

    Restart("title");
    EXPECT_TRUE(eng::AudioSource::muted) << "kept across a start";
    EXPECT_EQ(Shown("/Title/Sound"), "off");

    game::Settings::Delete();
    EXPECT_EQ(S().prefs().GetInt(game::SoundManager::kSoundOff, 0), 1) << "a new game keeps it";

    S().world().LoadScene("main");
    S().Frames(2);
    EXPECT_EQ(Shown("/GUI/Sound"), "off");
    Tap("/GUI/Sound");
    EXPECT_FALSE(eng::AudioSource::muted);
    EXPECT_EQ(Shown("/GUI/Sound"), "on");
    EXPECT_EQ(S().prefs().GetInt(game::SoundManager::kSoundOff, 1), 0);
}

}  // namespace
