// The title, how-to and information screens: the new-game and continue variants, the arrows,
// starting and continuing a game, the links and the back key of each screen.
#include <gtest/gtest.h>

#include "engine/prefs/pref_store.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "support/harness.h"

namespace {

// These tests boot the title scene, act on its screens and read back what changed: active objects,
// stored keys, sounds, opened links, shares and the scene name. Most act through Send, which calls
// a screen's handler by name, while the last test taps the buttons themselves. BootWithSavedGame
// prepares a returning player, and Variant sums up the visible buttons in one phrase that a test
// can compare.
class Title : public testsupport::GameTest {
  protected:
    // The message goes to the screen object and not to a button, so a handler can be called even
    // while its button is hidden.
    void Send(const std::string& path, const std::string& message) {
        S().world().SendMessage(S().Resolve(path), message);
    }
    // A player who saved in the room (and once escaped) comes back to the title.
    void BootWithSavedGame(const std::string& platform = "desktop") {
        // The first boot only provides a store to write to; the title it shows has seen no save.
        Boot("menus", "title", "en", platform);
        auto& p = S().prefs();
        p.SetInt("isSaved", 1);
        p.SetInt("isCleared", 1);
        p.SetInt("D1_isUnlocked", 1);
        p.SetString("Items", "KeyD1,,,,,");
        p.SetString("CurrentFrame", "E");
        p.SetInt("Hint07_isWatched", 1);
        // The title has to start again to pick up the keys written above.
        Restart("title");
    }
    // With Continue and both arrows active this gives "continue, arrows"; with both buttons and no
    // arrows, "new game + continue". A lone arrow adds ", one arrow", which no test expects, so a
    // half-shown pair fails the comparison.
    std::string Variant() {
        std::string v = Active("/Title/NewGame") ? "new game" : "";
        if (Active("/Title/Continue")) v += v.empty() ? "continue" : " + continue";
        v += Active("/Title/ArrowL") && Active("/Title/ArrowR") ? ", arrows" : "";
        if (Active("/Title/ArrowL") != Active("/Title/ArrowR")) v += ", one arrow";
        return v;
    }
};

TEST_F(Title, FirstRunShowsOnlyNewGameWithoutArrows) {
    Boot("menus", "title");
    EXPECT_EQ(Variant(), "new game");
    EXPECT_FALSE(Active("/Nowloading"));
    EXPECT_FALSE(Active("/HowTo"));
    EXPECT_FALSE(Active("/Info"));
}

TEST_F(Title, SavedGameShowsContinueAndTheArrowsFlipBetweenTheTwo) {
    BootWithSavedGame();
    EXPECT_EQ(Variant(), "continue, arrows");
    Send("/Title", "OnArrowLRClick");
    EXPECT_EQ(Variant(), "new game, arrows");
    Send("/Title", "OnArrowLRClick");
    EXPECT_EQ(Variant(), "continue, arrows");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Button", "Button"}));
}

TEST_F(Title, NewGameGoesThroughHowToAndStartErasesTheGameButKeepsTheClearedFlag) {
    BootWithSavedGame();
    // Over a saved game the title opens on Continue, so one flip brings up New Game.
    Send("/Title", "OnArrowLRClick");
    Send("/Title", "OnNewGameClick");
    EXPECT_FALSE(Active("/Title"));
    EXPECT_TRUE(Active("/HowTo/Start"));
    EXPECT_TRUE(Active("/HowTo/Back"));

    Send("/HowTo", "OnStartClick");
    EXPECT_TRUE(Active("/Nowloading"));
    auto& p = S().prefs();
    // The whole key list is compared: of the six keys written by BootWithSavedGame only this one
    // may remain, so isSaved has to go too.
    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"isCleared"}));
    EXPECT_EQ(p.GetInt("isCleared", 0), 1);
    // The value in memory must be dropped along with the stored one, or the new game would begin
    // with D1 unlocked.
    EXPECT_EQ(game::Settings::Get("D1_isUnlocked"), 0);
    // The room opens after a short delay: at 0.15 seconds the title is still the scene, at 0.2 the
    // room has replaced it.
    S().Wait(0.15);
    EXPECT_EQ(S().world().sceneName(), "title");
    S().Wait(0.05);
    EXPECT_EQ(S().world().sceneName(), "main");
    // One sound each for the arrow, New Game and Start.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Button", "Button", "Button"}));
}

TEST_F(Title, ContinueReloadsTheStoredGameAndOpensTheRoom) {
    BootWithSavedGame();
    game::Settings::Set("D1_isUnlocked", 0);  // a change never saved
    Send("/Title", "OnContinueClick");
    EXPECT_TRUE(Active("/Nowloading"));
    // The store still held 1 while memory held 0, so a 1 here shows that the stored game was read
    // again.
    EXPECT_EQ(game::Settings::Get("D1_isUnlocked"), 1);
    // Unlike Start, Continue must leave the stored game in place.
    EXPECT_TRUE(S().prefs().Has("Items"));
    S().Wait(0.2);
    EXPECT_EQ(S().world().sceneName(), "main");
}

TEST_F(Title, HowToFromItsButtonHasNoStartAndReturnsToTheSameVariant) {
    BootWithSavedGame();
    Send("/Title", "OnHowToClick");
    EXPECT_TRUE(Active("/HowTo"));
    EXPECT_FALSE(Active("/HowTo/Start"));
    EXPECT_TRUE(Active("/HowTo/Back"));
    Send("/HowTo", "OnBackClick");
    EXPECT_FALSE(Active("/HowTo"));
    EXPECT_EQ(Variant(), "continue, arrows");
}

TEST_F(Title, BackKeyActsOnTheVisibleScreenOnly) {
    BootWithSavedGame("android");
    Send("/Title", "OnNewGameClick");
    S().BackKey();
    EXPECT_FALSE(Active("/HowTo"));
    EXPECT_EQ(Variant(), "continue, arrows");
    // One press may act on one screen only. Closing the how-to screen brings the title back, and
    // if the title took the same press as well, it would ask to quit.
    EXPECT_FALSE(S().platform().quitRequested);

    Send("/Title", "OnInfomationClick");
    EXPECT_TRUE(Active("/Info"));
    S().BackKey();
    EXPECT_FALSE(Active("/Info"));
    EXPECT_TRUE(Active("/Title"));
    EXPECT_FALSE(S().platform().quitRequested);

    // This is longer than the 0.2 seconds a change to the room takes, so a load started by mistake
    // would show here.
    S().Wait(0.3);
    EXPECT_EQ(S().world().sceneName(), "title");
    EXPECT_TRUE(S().prefs().Has("isSaved"));
}

// The desktop's back key steps back instead (tests/game/core/back_step_test.cpp): on these
// screens, which have no back steps, it does nothing.
TEST_F(Title, BackKeyOnTheTitleQuitsOnlyWhereThePlatformHasOne) {
    struct Case {
        const char* platform;
        bool quits;
    };
    for (auto c : {Case{"android", true}, Case{"editor", true}, Case{"desktop", false},
                   Case{"ios", false}}) {
        // Each platform starts without data left by the one before.
        ClearData();
        Boot("menus", "title", "en", c.platform);
        S().BackKey();
        EXPECT_EQ(S().platform().quitRequested, c.quits) << c.platform;
        Send("/Title", "OnHowToClick");
        S().BackKey();
        // One flag serves both checks: where the key quits from the title, it also leads back from
        // the how-to screen; elsewhere that screen stays open and the title hidden. The quit is
        // only recorded as a request, so the session can go on after it.
        EXPECT_EQ(Active("/Title"), c.quits) << c.platform;
    }
}

TEST_F(Title, InformationLinksFollowTheLanguage) {
    struct Case {
        const char* lang;
        const char* home;
    };
    for (auto c : {Case{"en", "https://mothlight.example.jp/sp/en/"},
                   Case{"ja", "https://mothlight.example.jp/sp/"}}) {
        ClearData();
        Boot("menus", "title", c.lang);
        Send("/Title", "OnInfomationClick");
        EXPECT_FALSE(Active("/Title"));
        Send("/Info", "OnTellwickClick");
        Send("/Info", "OnVexloClick");
        Send("/Info", "OnBackClick");
        Send("/Title", "OnMoreAppClick");
        // The full list is compared in order, so an extra or missing link fails too. Only the
        // first address depends on the language.
        EXPECT_EQ(S().platform().openedUrls,
                  (std::vector<std::string>{c.home, "https://vexlo.example.net/",
                                            "https://play.google.com/store/apps/dev?id=mothlight"}))
            << c.lang;
        EXPECT_TRUE(Active("/Title")) << c.lang;
    }
}

TEST_F(Title, ShareButtonSendsTheIntroductionAndOnlySoundsWithoutASharingObject) {
    Boot("menus", "title");
    Send("/Title", "OnShareClick");
    ASSERT_EQ(S().platform().shares.size(), 1u);
    EXPECT_EQ(S().platform().shares[0].text,
              " APP [Room Escape The Amber Mill]  Enjoy play together!! #RoomEscape @quillfen ");

    S().world().Destroy(*S().Resolve("/SNSManager"));
    S().Frames(1);
    Send("/Title", "OnShareClick");
    for (const char* button : {"OnLineClick", "OnTwitterClick", "OnFacebookClick"})
        Send("/Title", button);
    // Still the one share from before the object was destroyed.
    EXPECT_EQ(S().platform().shares.size(), 1u);
    EXPECT_TRUE(S().platform().openedUrls.empty());
    // Five clicks, five sounds: Share before and after the removal, then the three network
    // buttons.
    EXPECT_EQ(Sounds().size(), 5u);
    EXPECT_EQ(Errors(), 0u);
}

}  // namespace

// In the shipped title, New Game over a saved game asks first: "no" (or the back key) keeps
// the saved game and the title, "yes" goes on to the how-to screen; a first run asks nothing.
TEST_F(Title, NewGameOverASavedGameAsksFirst) {
    // The shipped content is booted here because the menus fixture goes from New Game straight to
    // the how-to screen, even over a saved game.
    Boot("../../content", "title");
    Tap("/Title/NewGame");
    EXPECT_FALSE(Active("/NewGameAsk")) << "nothing saved yet";
    EXPECT_TRUE(Active("/HowTo/Start"));

    ClearData();
    Boot("../../content", "title");
    S().prefs().SetInt("isSaved", 1);
    Restart("title");
    Tap("/Title/ArrowR");
    Tap("/Title/NewGame");
    EXPECT_TRUE(Active("/NewGameAsk"));
    EXPECT_NE(S().Tap("/Title/Continue"), "") << "the question covers the title";
    Tap("/NewGameAsk/No");
    EXPECT_FALSE(Active("/NewGameAsk"));
    // "No" leaves the title on its New Game side, so the next tap needs no arrow first.
    EXPECT_TRUE(Active("/Title/NewGame"));

    Tap("/Title/NewGame");
    S().BackKey();
    EXPECT_FALSE(Active("/NewGameAsk"));
    EXPECT_FALSE(S().platform().quitRequested);
    EXPECT_TRUE(S().prefs().Has("isSaved"));

    Tap("/Title/NewGame");
    Tap("/NewGameAsk/Yes");
    EXPECT_FALSE(Active("/NewGameAsk"));
    EXPECT_TRUE(Active("/HowTo/Start"));
}
