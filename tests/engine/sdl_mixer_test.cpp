// Sound through SDL_mixer: play from the start, restart while playing, stop, report playing,
// loop; a missing file is silence with one error line; no audio device means a silent game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backend/sdl/sdl_mixer.h"
#include "support/harness.h"
#include "support/temp_folder.h"

namespace {

// Plays short clips through the mixer on SDL's dummy audio driver, so no sound hardware is needed,
// and checks the returned voice numbers, IsPlaying and the log. The driver is chosen by an
// environment variable, which must be set before a test constructs its mixer. A voice number of 0
// or more means the clip plays, and -1 means it could not be loaded.
class SdlSound : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log is shared by the whole process, so LogCount looks only at lines written after
        // this point.
        start_ = eng::Log::Get().Count();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
    size_t LogCount(const std::string& text) {
        size_t n = 0;
        for (auto& l : eng::Log::Get().LinesFrom(start_))
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    size_t start_ = 0;
};

TEST_F(SdlSound, SourcesPlayRestartStopAndLoop) {
    eng::sdl::SdlMixer mixer(testsupport::Fixture("desktop"));
    ASSERT_TRUE(mixer.open());
    // The clip lasts 0.12 s.
    int first = mixer.Play("sounds/move.wav", false, 1, "Move");
    ASSERT_GE(first, 0);
    EXPECT_TRUE(mixer.IsPlaying(first));
    // The same source name, "Move", plays again while its first sound is still running, which is
    // the restart case.
    int again = mixer.Play("sounds/move.wav", false, 1, "Move");
    EXPECT_TRUE(mixer.IsPlaying(again));
    mixer.Stop(again);
    EXPECT_FALSE(mixer.IsPlaying(again));

    int loop = mixer.Play("sounds/button.wav", true, 0.5f, "BGM");
    int once = mixer.Play("sounds/button.wav", false, 1, "Button");
    // Long enough for the single play of button.wav to end, while the looping one has to begin
    // again to be still playing.
    SDL_Delay(600);
    EXPECT_FALSE(mixer.IsPlaying(first)) << "a clip ends by itself";
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(loop)) << "background music goes round";
    mixer.Stop(loop);
    EXPECT_FALSE(mixer.IsPlaying(loop));
}

TEST_F(SdlSound, AMissingOrBrokenClipIsSilenceAndOneErrorLine) {
    eng::sdl::SdlMixer mixer(testsupport::Fixture("desktop"));
    // Three failed plays of each file must leave one log line each, so a failure is remembered and
    // not reported again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mixer.Play("sounds/nowhere.wav", false, 1, "Get"), -1);
        EXPECT_EQ(mixer.Play("art/broken.png", false, 1, "Get"), -1);
    }
    EXPECT_FALSE(mixer.IsPlaying(-1));
    EXPECT_EQ(LogCount("Cannot load sound sounds/nowhere.wav"), 1u);
    EXPECT_EQ(LogCount("Cannot load sound art/broken.png"), 1u);
}

TEST_F(SdlSound, WithoutAnAudioDeviceTheGameRunsSilentAndSaysSoOnce) {
    // Replaces the "dummy" value from SetUp before the mixer is built. The mixer must then fall
    // back to the dummy driver by itself, so open() is still true.
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    eng::sdl::SdlMixer mixer(testsupport::Fixture("desktop"));
    EXPECT_TRUE(mixer.open());
    EXPECT_EQ(mixer.driver(), "dummy");
    EXPECT_EQ(LogCount("no audio device"), 1u);
    int v = mixer.Play("sounds/move.wav", false, 1, "Move");
    EXPECT_TRUE(mixer.IsPlaying(v)) << "silent sounds still take their time";
}

TEST_F(SdlSound, ForgottenClipsAreReadAgainAndOneStillPlayingPlaysOn) {
    testsupport::TempFolder content;
    // Works on a copy, because the test deletes and overwrites sound files.
    std::filesystem::copy(testsupport::Fixture("desktop") / "sounds", content / "sounds");
    eng::sdl::SdlMixer mixer(content.Path());
    ASSERT_TRUE(mixer.open());
    int loop = mixer.Play("sounds/button.wav", true, 1, "BGM");
    // This first play is what brings move.wav into memory; the play after the file's removal
    // depends on it.
    ASSERT_GE(mixer.Play("sounds/move.wav", false, 1, "Move"), 0);
    // A sound whose file went still plays from what was read...
    std::filesystem::remove(content / "sounds/move.wav");
    EXPECT_GE(mixer.Play("sounds/move.wav", false, 1, "Move"), 0);
    // ...until the sounds are forgotten, when its file is read again; and a broken file that
    // was fixed plays then.
    testsupport::WriteBytes(content / "sounds/fixed.wav", "not a sound");
    EXPECT_EQ(mixer.Play("sounds/fixed.wav", false, 1, "Fixed"), -1);
    std::filesystem::copy_file(content / "sounds/button.wav", content / "sounds/fixed.wav",
                               std::filesystem::copy_options::overwrite_existing);
    mixer.ForgetClips();
    // After ForgetClips the file is looked for again and is gone, which gives -1 and the first log
    // line about it.
    EXPECT_EQ(mixer.Play("sounds/move.wav", false, 1, "Move"), -1);
    EXPECT_EQ(LogCount("Cannot load sound sounds/move.wav"), 1u);
    EXPECT_GE(mixer.Play("sounds/fixed.wav", false, 1, "Fixed"), 0);
    // Forgetting must not cut off a voice in use, so the clip behind the loop has to stay valid
    // until it stops.
    EXPECT_TRUE(mixer.IsPlaying(loop)) << "the music playing when the sounds were forgotten";
    mixer.Stop(loop);
}

}  // namespace
