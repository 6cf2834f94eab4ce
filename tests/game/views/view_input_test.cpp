// Taps as a phone app takes them: the second tap of a double tap does not act on the view the
// first one opened, a tap after that moment always does (also after Continue), and a sideways
// swipe on a wall turns to the next wall as its arrows do, without also being a tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/frame_driver.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/items/item_manager.h"
#include "support/harness.h"

using Kind = eng::InputEvent::Kind;
using Shown = std::vector<std::string>;

namespace {

const std::string kMain = "/FrameManager/Main/";

class ViewInput : public testsupport::GameTest {
  protected:
    void Room() {
        Boot("../../content", "main");
        S().Wait(0.5);
    }
    eng::Vec2 At(const std::string& path) {
        eng::GameObject* o = S().world().FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {};
        eng::Vec3 p = o->WorldPosition();
        return {p.x, p.y};
    }
    // The pointer at a world point, as the window hands it to the frame driver.
    void Down(eng::Vec2 p) { S().driver().PointerInWorld(Kind::Press, p); }
    void Up(eng::Vec2 p) { S().driver().PointerInWorld(Kind::Release, p); }
    void Click(eng::Vec2 p) {
        Down(p);
        Up(p);
        S().Frames(1);
    }
    // Two taps at a point, `gap` seconds apart, as a finger makes a double tap.
    void DoubleTap(eng::Vec2 p, double gap = 0.15) {
        Click(p);
        S().Frames(app::Host::WaitFrames(gap) - 1);
        Click(p);
    }
    void Swipe(eng::Vec2 from, eng::Vec2 to) {
        Down(from);
        Up(to);
        S().Frames(1);
    }
};

TEST_F(ViewInput, ADoubleTapActsOnceAndATapAfterTheHoldActsAgain) {
    struct Case {
        const char* what;
        std::string spot;
        double gap;
        Shown after;
    };
    const std::vector<Case> cases = {
        {"an arrow, quickly", kMain + "N/ToRight", 0.1, {"E"}},
        {"an arrow, at a phone's slowest double tap", kMain + "N/ToRight", 0.28, {"E"}},
        {"an arrow, tapped twice on purpose", kMain + "N/ToRight", 0.4, {"S"}},
        {"an object", kMain + "N/ToChart", 0.15, {"Chart"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearData();
        Room();
        DoubleTap(At(c.spot), c.gap);
        EXPECT_EQ(Views(), c.after);
    }
}

TEST_F(ViewInput, QuickTapsOnOneDialOfAPanelEachStepIt) {
    struct Case {
        const char* what;
        double gap;  // 0: all three taps reach the window within one frame
    };
    // The glow panel, its first dial tapped three times as fast as a finger goes.
    const std::vector<Case> cases = {{"three taps in one frame", 0},
                                     {"a quick triple tap", 0.08},
                                     {"a phone's double-tap pace", 0.15},
                                     {"steady taps", 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearData();
        Room();
        game::Settings::Set("isOnLamp", 1);
        ASSERT_EQ(S().OpenView("ReizoU2Panel"), "");
        S().Wait(eng::World::kTapHold + 0.02);
        eng::Vec2 dial = At(kMain + "ReizoU2Panel/Panel/D0");
        for (int i = 0; i < 3; ++i) {
            if (c.gap == 0) {
                Down(dial);
                Up(dial);
                continue;
            }
            if (i) S().Frames(app::Host::WaitFrames(c.gap) - 1);
            Click(dial);
        }
        S().Frames(1);
        EXPECT_EQ(Views(), Shown{"ReizoU2Panel"});
        // The panel keeps its dials when the player leaves it.
        Tap(kMain + "ReizoU2Panel/Back");
        EXPECT_EQ(game::Settings::Get("ReizoU2_Num0"), 3);
    }
}

TEST_F(ViewInput, TheHeldTapReachesNothingAndItsReleaseNothingEither) {
    Room();
    Click(At(kMain + "N/ToRight"));
    ASSERT_EQ(Views(), Shown{"E"});
    std::vector<std::string> reached;
    S().world().messageObserver = [&](eng::GameObject& o, eng::MessageId id) {
        reached.push_back(o.name() + " " + std::string(eng::MessageName(id)));
    };
    eng::Vec2 arrow = At(kMain + "E/ToRight");
    Down(arrow);
    S().Frames(30);
    Up(arrow);
    S().Frames(1);
    EXPECT_EQ(reached, std::vector<std::string>{});
    EXPECT_EQ(Views(), Shown{"E"});
}

TEST_F(ViewInput, AfterContinueNoTapIsDroppedOnViewsSeenBefore) {
    Room();
    Tap(kMain + "N/ToChart");
    Tap(kMain + "Chart/Back");
    Tap(kMain + "N/ToChart");
    ASSERT_EQ(Views(), Shown{"Chart"});
    S().prefs().SetInt("isSaved", 1);
    Restart("title");
    Tap("/Title/Continue");
    S().Wait(0.5);
    ASSERT_EQ(S().world().sceneName(), "main");
    ASSERT_EQ(Views(), Shown{"Chart"});
    // Each move a moment after the view appears, as a player taps.
    for (auto [spot, view] : {std::pair{"Chart/Back", "N"}, std::pair{"N/ToChart", "Chart"},
                              std::pair{"Chart/Back", "N"}, std::pair{"N/ToRight", "E"}}) {
        S().Wait(eng::World::kTapHold + 0.02);
        Click(At(kMain + spot));
        EXPECT_EQ(Views(), Shown{view}) << spot;
    }
}

TEST_F(ViewInput, ASidewaysSwipeOnAWallTurnsAsItsArrowsDoAndIsNotATap) {
    struct Case {
        const char* what;
        eng::Vec2 from, to;
        Shown after;
    };
    // From the wall's hot-spot to the chart: a tap there would open the chart.
    eng::Vec2 chart{0, 0};
    const std::vector<Case> cases = {
        {"the finger to the left brings the right-hand wall", {2, 1}, {-1, 1.2f}, {"E"}},
        {"the finger to the right brings the left-hand wall", {-2, 1}, {1, 0.8f}, {"W"}},
        {"too short to be a swipe", {0.5f, 1}, {0, 1}, {"N"}},
        {"more up than sideways", {0, 3}, {1.3f, 0}, {"N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearData();
        Room();
        Swipe(c.from, c.to);
        EXPECT_EQ(Views(), c.after);
    }
    ClearData();
    Room();
    chart = At(kMain + "N/ToChart");
    Swipe(chart, {chart.x - 2, chart.y});
    EXPECT_EQ(Views(), Shown{"E"}) << "a swipe that began on a hot-spot is not its tap";
}

TEST_F(ViewInput, CloseUpsAndOverlaysIgnoreSwipes) {
    Room();
    Tap(kMain + "N/ToChart");
    Swipe({2, 1}, {-1, 1});
    EXPECT_EQ(Views(), Shown{"Chart"});
    Tap(kMain + "Chart/Back");

    // The pop-up closes on the press, as on any tap; the swipe that began on it turns nothing.
    game::ItemManager::ShowItem("Board1");
    game::ItemManager::ShowDetail("Board1");
    S().Wait(0.4);
    ASSERT_TRUE(Active("/ItemManager/ItemDetail"));
    Swipe({2, 1}, {-1, 1});
    EXPECT_EQ(Views(), Shown{"N"});

    Tap("/GUI/Back");
    ASSERT_TRUE(Active("/GUI/LeaveBox"));
    Swipe({2, 1}, {-1, 1});
    EXPECT_EQ(Views(), Shown{"N"});
    EXPECT_TRUE(Active("/GUI/LeaveBox")) << "a swipe is not a tap on the box";
}

}  // namespace
