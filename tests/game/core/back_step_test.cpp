// The back key of the desktop window and the browser steps back as a phone app's does: the
// topmost overlay closes first, then the view goes one step back, then the wall asks before
// the room is left and the title before the game quits; Android keeps the phone's own key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "engine/scene/world.h"
#include "game/items/item_manager.h"
#include "support/harness.h"

using game::ItemManager;

namespace {

const std::string kMain = "/FrameManager/Main/";

// Each test boots a scene, presses the back key and then reads what is left: the active objects,
// the views on show, the scene name and the quit flag.
class BackStepTest : public testsupport::GameTest {
  protected:
    // Boots the room in English, as a desktop window unless the test names another platform, and
    // lets half a second run before the first input.
    void Room(const std::string& platform = "desktop") {
        Boot("../../content", "main", "en", platform);
        S().Wait(0.5);
    }
    bool Quit() { return S().headless()->quitRequested; }
    // The wait lets the effect of the key show before the checks. A test that must look at the
    // very moment of the key calls BackKey itself.
    void Back() {
        S().BackKey();
        S().Wait(0.3);
    }
};

// Each overlay and view kind of the room: what opens it, what one back key leaves shown.
TEST_F(BackStepTest, InTheRoomTheTopmostOverlayClosesThenTheViewStepsBackThenTheWallAsks) {
    struct Case {
        const char* what;
        std::function<void(app::Session&)> open;
        // The table is built before Room boots the session, so the opener captures nothing and is
        // handed the session when its case runs.
        const char* shown;  // an object active once open
        std::vector<std::string> viewAfter;
        // An empty string equals none of the overlay paths checked below, so it demands that all
        // four be inactive.
        const char* activeAfter;  // active after the back key ("" for none)
    };
    const std::vector<Case> cases = {
        {"a close-up",
         [](app::Session& s) { EXPECT_EQ(s.Tap(kMain + "N/ToChart"), ""); },
         nullptr,
         {"N"},
         ""},
        {"the wall", [](app::Session&) {}, nullptr, {"N"}, "/GUI/LeaveBox"},
        {"the leave box",
         [](app::Session& s) { EXPECT_EQ(s.Tap("/GUI/Back"), ""); },
         "/GUI/LeaveBox",
         {"N"},
         ""},
        {"the item pop-up",
         [](app::Session&) {
             ItemManager::ShowItem("Board1");
             ItemManager::ShowDetail("Board1");
         },
         "/ItemManager/ItemDetail",
         {"N"},
         ""},
        {"the magnifier over a close-up",
         [](app::Session& s) {
             // A view and an overlay are open at once here. The case expects Chart to remain, so
             // one key may take away the magnifier but not the close-up under it.
             EXPECT_EQ(s.Tap(kMain + "N/ToChart"), "");
             ItemManager::ShowItem("Board1");
             EXPECT_EQ(s.Tap("/ItemManager/slots/slot0"), "");
             EXPECT_EQ(s.Tap("/ItemManager/Mag"), "");
         },
         "/ItemManager/ItemDetail",
         {"Chart"},
         ""},
        {"the hint question",
         [](app::Session& s) { EXPECT_EQ(s.Tap("/GUI/Hint"), ""); },
         "/HintManager/AdMessageBox",
         {"N"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test, so each starts from cleared data and a new boot; Board1, shown
        // in one case, must not bear on the next.
        ClearData();
        Room();
        c.open(S());
        S().Wait(0.3);
        // The close-up and the wall open no overlay and leave this null. For the others a failed
        // assertion ends the whole test, since a back key with nothing open would prove nothing.
        if (c.shown) {
            ASSERT_TRUE(Active(c.shown));
        }
        Back();
        EXPECT_EQ(Views(), c.viewAfter);
        // For the wall, LeaveBox must be active and the other three not; for the other cases the
        // comparison is false each time, so a key that closes one overlay may not open another.
        for (const char* overlay : {"/GUI/LeaveBox", "/ItemManager/ItemDetail",
                                    "/HintManager/AdMessageBox", "/HintManager/HintDetail"})
            EXPECT_EQ(Active(overlay), std::string(c.activeAfter) == overlay) << overlay;
        // One key may at most raise the question: the room stays loaded, no loading screen appears
        // and no quit is requested.
        EXPECT_EQ(S().world().sceneName(), "main");
        EXPECT_FALSE(Active("/Nowloading"));
        EXPECT_FALSE(Quit());
    }
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(BackStepTest, TheHintCardClosesOnTheBackKey) {
    Room();
    Tap("/GUI/Hint");
    Tap("/HintManager/AdMessageBox/Yes");
    S().Wait(1);
    ASSERT_TRUE(Active("/HintManager/HintDetail"));
    Back();
    // The leave box must stay shut too, which shows that the card used up the key.
    EXPECT_FALSE(Active("/HintManager/HintDetail"));
    EXPECT_FALSE(Active("/GUI/LeaveBox"));
    EXPECT_EQ(Views(), std::vector<std::string>{"N"});
}

TEST_F(BackStepTest, TheLeaveBoxAsksAndItsYesLeavesForTheTitle) {
    Room();
    Back();
    ASSERT_TRUE(Active("/GUI/LeaveBox"));
    Tap("/GUI/LeaveBox/Yes");
    S().Wait(0.3);
    EXPECT_EQ(S().world().sceneName(), "title");
}

TEST_F(BackStepTest, AFullScreenAdClosesFirstAndTheTitleStaysUnasked) {
    // Set before Room, so that the session boots with these ads.
    options_.ads = "house";
    Room();
    Back();
    Tap("/GUI/LeaveBox/Yes");
    S().Wait(0.5);
    ASSERT_EQ(S().world().sceneName(), "title");
    ASSERT_NE(S().world().FindPath("/HouseAdInterstitial"), nullptr);
    Back();
    // The ad must be gone from the world, not merely inactive, while the title's question stays
    // closed: the same key may not do both.
    EXPECT_EQ(S().world().FindPath("/HouseAdInterstitial"), nullptr);
    EXPECT_FALSE(Active("/QuitAsk"));
    EXPECT_FALSE(Quit());
}

TEST_F(BackStepTest, OnTheTitleTheBackKeyAsksBeforeQuittingAndTheQuestionsOwnKeyStays) {
    Boot("../../content", "title");
    S().Wait(0.3);
    Back();
    ASSERT_TRUE(Active("/QuitAsk"));
    EXPECT_FALSE(Quit());
    // The second key answers the question by closing it, and the third raises it anew. Only the
    // tap on Yes may set the quit flag.
    Back();
    EXPECT_FALSE(Active("/QuitAsk"));
    EXPECT_TRUE(Active("/Title"));
    EXPECT_FALSE(Quit());
    Back();
    Tap("/QuitAsk/Yes");
    EXPECT_TRUE(Quit());
}

TEST_F(BackStepTest, TheHowToAndInformationScreensReturnToTheTitle) {
    // The same name serves for the title's button and for the screen it opens, so the spelling
    // must match the scene's objects.
    for (const char* screen : {"HowTo", "Infomation"}) {
        SCOPED_TRACE(screen);
        ClearData();
        Boot("../../content", "title");
        S().Wait(0.3);
        Tap(std::string("/Title/") + screen);
        ASSERT_TRUE(Active(std::string("/") + screen));
        Back();
        EXPECT_FALSE(Active(std::string("/") + screen));
        EXPECT_TRUE(Active("/Title"));
        EXPECT_FALSE(Active("/QuitAsk"));
    }
}

TEST_F(BackStepTest, TheEndingGoesToTheTitleAsItsButtonDoes) {
    Boot("../../content", "ed");
    // The button has to be active before the key is pressed, and the assertion below stops the
    // test if it is not.
    S().Wait(8);
    ASSERT_TRUE(Active("/GUI/BackToTitle"));
    Back();
    S().Wait(0.3);
    EXPECT_EQ(S().world().sceneName(), "title");
}

TEST_F(BackStepTest, OnAndroidAClosedUpViewStillLeavesForTheTitleAtOnce) {
    Room("android");
    Tap(kMain + "N/ToChart");
    // Pressed without the helper's wait, so that the loading screen is checked before any time
    // passes. On the desktop the same key from Chart only returns to N.
    S().BackKey();
    EXPECT_TRUE(Active("/Nowloading"));
    S().Wait(0.3);
    EXPECT_EQ(S().world().sceneName(), "title");
}

}  // namespace
