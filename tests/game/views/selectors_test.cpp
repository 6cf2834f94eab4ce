// View selectors open the version of a view that fits the progress at each activation, and
// push buttons show their pressed look for 0.1 s (the mover moves only once).
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/items/room_fixture.h"

using game::Settings;

namespace {

const std::string kMain = "/FrameManager/Main/";

class SelectorTest : public testsupport::RoomTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot("items", "views");
    }
    void Progress(std::initializer_list<std::pair<const char*, int>> values) {
        for (auto* k : {"D1_isUnlocked", "D2_isUnlocked", "D3_isUnlocked", "Door_isUnlocked"})
            Settings::Set(k, 0);
        for (auto& [k, v] : values)
            Settings::Set(k, v);
    }
};

TEST_F(SelectorTest, FrameSelectorOpensTheFirstFittingEntryAndAlwaysClosesItsParent) {
    struct Case {
        std::initializer_list<std::pair<const char*, int>> progress;
        Names views;
    };
    const Case cases[] = {
        {{{"D1_isUnlocked", 1}, {"D2_isUnlocked", 1}}, {"A"}},
        {{{"D1_isUnlocked", 1}}, {"B"}},
        {{{"D3_isUnlocked", 1}}, {"C"}},
        {{{"D2_isUnlocked", 1}}, {}},  // nothing fits: no view, yet the selector closed
    };
    for (auto& c : cases) {
        Progress(c.progress);
        Open("N");
        Tap(kMain + "N/ToSel");
        EXPECT_EQ(Views(), c.views);
        EXPECT_FALSE(Active(kMain + "Sel"));
    }
    Progress({{"D1_isUnlocked", 1}});
    Open("SelFirstEmpty");  // an empty first entry always wins
    EXPECT_EQ(Views(), (Names{"D"}));
}

TEST_F(SelectorTest, FrameSelectorOLDTestsTheHighestLevelFirst) {
    struct Case {
        const char* view;
        std::initializer_list<std::pair<const char*, int>> progress;
        Names views;
    };
    const Case cases[] = {
        {"Old", {{"D1_isUnlocked", 1}, {"D3_isUnlocked", 1}}, {"A"}},
        {"Old", {{"D3_isUnlocked", 1}, {"Door_isUnlocked", 1}}, {"C"}},
        {"Old", {{"Door_isUnlocked", 1}}, {"D"}},
        {"Old", {}, {"E"}},
        {"OldOpen", {{"D2_isUnlocked", 1}}, {"A"}},  // an empty level-5 list holds
    };
    for (auto& c : cases) {
        Progress(c.progress);
        Open(c.view);
        EXPECT_EQ(Views(), c.views) << c.view;
        EXPECT_FALSE(Active(kMain + c.view));
    }
}

TEST_F(SelectorTest, TheSwordSelectorNeedsItsKey) {
    Settings::data->erase("issSword");
    Open("Sword");
    EXPECT_TRUE(LogHas("issSword"));
    EXPECT_GE(Errors(), 1u);
    for (auto [sword, view] : {std::pair{0, "A"}, std::pair{1, "B"}}) {
        Settings::Set("issSword", sword);
        Open("Sword");
        EXPECT_EQ(Views(), (Names{view}));
    }
}

TEST_F(SelectorTest, PushButtonTakesItsLookBackAfterEachTap) {
    const std::string on = kMain + "N/Push/On";
    EXPECT_FALSE(Active(on));
    Tap(kMain + "N/Push");
    EXPECT_TRUE(Active(on));
    S().Wait(0.05);
    Tap(kMain + "N/Push");  // a second sequence starts
    S().Wait(0.04);
    EXPECT_FALSE(Active(on));  // the first sequence is over
    Tap(kMain + "N/Push");
    EXPECT_TRUE(Active(on));
    // Leaving the view ends the sequence; coming back starts from up.
    Open("A");
    Open("N");
    EXPECT_FALSE(Active(on));
    S().Wait(0.2);
    EXPECT_FALSE(Active(on));
}

TEST_F(SelectorTest, ThePressedLookMoverMovesOnceAfterItsLook) {
    const std::string mover = kMain + "N/PushMove";
    Tap(mover);
    EXPECT_TRUE(Active(mover + "/On"));
    Tap(mover);
    S().Wait(0.05);
    EXPECT_EQ(Views(), (Names{"N"}));
    S().Wait(0.1);
    EXPECT_EQ(Views(), (Names{"A"}));
    EXPECT_FALSE(Active(mover + "/On"));
    auto sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Move"), 1);
    Open("N");
    EXPECT_FALSE(Active(mover + "/On"));
    Tap(mover);
    S().Wait(0.15);
    EXPECT_EQ(Views(), (Names{"A"}));
}

}  // namespace
