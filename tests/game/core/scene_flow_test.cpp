// Start-up objects kept once per process, the room's back key and way to the ending, the
// loading indicator and the sound object.
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "game/core/scene_flow.h"
#include "game/core/sound_manager.h"
#include "support/harness.h"

namespace {

// Boots the "core" content afresh in each test, drives it through keys, messages and timed steps,
// and reads the outcome from the scene name, the active objects, the log and the list of sounds.
// What is checked before the first Frames or Wait must have happened inside the call itself; what
// is checked after it may have been put off to a later frame. Count complements LogHas where a
// line must appear exactly once.
class SceneFlow : public testsupport::GameTest {
  protected:
    size_t Count(const std::string& text) {
        size_t n = 0;
        // The comparison adds 0 or 1, so an entry that holds the text twice still counts once.
        for (auto& l : Logged())
            n += l.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(SceneFlow, ReloadingTheTitleKeepsTheFirstStartUpObjects) {
    Boot("core", "title");
    eng::GameObject* first = game::Singleton::instance.get();
    S().world().LoadScene("main");
    S().Frames(2);
    S().world().LoadScene("title");
    S().Frames(2);
    // Counting roots is not enough: a new object that replaced the first would also leave one, so
    // the identity is compared too.
    EXPECT_EQ(game::Singleton::instance.get(), first);
    size_t singletons = 0;
    for (auto& r : S().world().roots())
        singletons += r->name() == "Singleton";
    EXPECT_EQ(singletons, 1u);
    EXPECT_EQ(Count("Singleton START."), 1u);
    EXPECT_EQ(Count("Settings Awake."), 1u);
}

TEST_F(SceneFlow, BackKeyInTheRoomCoversSoundsAdvertisesAndLoadsTheTitleLater) {
    Boot("core", "main", "en", "android");
    ASSERT_FALSE(Active("/Nowloading"));
    S().BackKey();
    EXPECT_TRUE(Active("/Nowloading"));
    EXPECT_EQ(Sounds().back(), "Button");
    EXPECT_TRUE(LogHas("MessageSink AdManager got ShowInterstitial"));
    // The load is pinned between two moments: still the room after 0.15 s, the title by 0.20 s in
    // all.
    S().Wait(0.15);
    EXPECT_EQ(S().world().sceneName(), "main");
    S().Wait(0.05);
    EXPECT_EQ(S().world().sceneName(), "title");
}

// The desktop's back key steps back instead (tests/game/core/back_step_test.cpp): in this room,
// which has nothing to step back from, it does nothing.
TEST_F(SceneFlow, BackKeyCountsOnlyOnPlatformsThatHaveOne) {
    struct Case {
        const char* platform;
        bool leaves;
    };
    for (auto c : {Case{"android", true}, Case{"editor", true}, Case{"desktop", false},
                   Case{"ios", false}}) {
        // Each platform gets a new start, so nothing kept from the previous pass can decide this
        // one.
        ClearData();
        Boot("core", "main", "en", c.platform);
        S().BackKey();
        // Longer than the 0.2 s in which the test above sees the title load, so finding "main"
        // here means the key did nothing, not that a load is still pending.
        S().Wait(0.3);
        EXPECT_EQ(S().world().sceneName(), c.leaves ? "title" : "main") << c.platform;
    }
}

TEST_F(SceneFlow, BackKeyIsIgnoredWhileTheControllerIsInactive) {
    Boot("core", "main", "en", "android");
    S().Resolve("/GameManager")->SetActive(false);
    S().BackKey();
    S().Wait(0.3);
    EXPECT_EQ(S().world().sceneName(), "main");
    EXPECT_FALSE(Active("/Nowloading"));
}

TEST_F(SceneFlow, GoToEdLoadsTheEndingAtTheEndOfTheFrameWithoutCover) {
    Boot("core", "main");
    S().world().SendMessage(S().Resolve("/GameManager"), "GoToEd");
    EXPECT_FALSE(Active("/Nowloading"));
    S().Frames(1);
    EXPECT_EQ(S().world().sceneName(), "ed");
    EXPECT_TRUE(LogHas("GotoEd"));
}

TEST_F(SceneFlow, RotationLoadingTurnsADegreeAFrameAndReturnsToTheTitle) {
    Boot("core", "ed");
    eng::GameObject* spinner = S().Resolve("/Loading");
    S().Frames(30);
    EXPECT_FLOAT_EQ(spinner->transform.localEulerAngles.z, -30.0f);
    // At 60 frames a second the 30 frames above are 0.5 s, so this reaches 4.9 s with the ending
    // still up; the next wait ends at 5.1 s, past the return.
    S().Wait(4.4);
    EXPECT_EQ(S().world().sceneName(), "ed");
    S().Wait(0.2);
    EXPECT_EQ(S().world().sceneName(), "title");
}

TEST_F(SceneFlow, MusicIsNotRestartedButASoundIs) {
    Boot("core", "title");
    game::SoundManager::PlayBGM();
    game::SoundManager::PlayBGM();
    game::SoundManager::PlaySound("Button");
    game::SoundManager::PlaySound("Button");
    // Two PlayBGM calls leave one "BGM", while two PlaySound calls leave two "Button" entries.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"BGM", "Button", "Button"}));
    game::SoundManager::PlaySound("NoSuchSound");
    EXPECT_TRUE(LogHas("no sound named \"NoSuchSound\""));
    game::SoundManager::StopBGM();
    game::SoundManager::PlayBGM();
    // The last entry was "Button" before, so "BGM" here shows that music starts anew once it was
    // stopped.
    EXPECT_EQ(Sounds().back(), "BGM");
}

}  // namespace
