// The shipped room: every puzzle opens with the answer its clue gives, and the steps beyond
// the walkthrough's reach lead on through the statue and the trapdoor to the ending.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/items/item_manager.h"
#include "game/panels/bomb_timer.h"
#include "game/panels/panel_buttons.h"
#include "support/harness.h"

using game::ItemManager;
using game::Settings;

namespace {

const std::string kMain = "/FrameManager/Main/";

class RoomTest : public testsupport::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Boot("../../content", "main");
    }
    // Closes the shown views and opens `view`, as a move to it would, and waits as long as a
    // view that a solve opens keeps its prize from taps.
    void Open(const std::string& view) {
        for (auto& v : Views())
            S().world().FindPath(FindView(v))->SetActive(false);
        S().world().FindPath(kMain + view)->SetActive(true);
        S().Wait(1);
    }
    std::string FindView(const std::string& name) {
        return S().world().FindPath(kMain + name) ? kMain + name : "/FrameManager/ed/" + name;
    }
    void TapIn(const std::string& view, const std::string& rel, int times = 1) {
        for (int i = 0; i < times; ++i)
            Tap(kMain + view + "/" + rel);
    }
    // Puts an item into its slot and selects it, as a pick-up and a tap on the slot do.
    void Hold(const std::string& item) {
        if (!ItemManager::GetSlotItem(item)) ItemManager::ShowItem(item);
        if (!ItemManager::IsSelect(item))
            Tap("/ItemManager/slots/slot" + std::to_string(ItemManager::items[item]->idx));
        ASSERT_TRUE(ItemManager::IsSelect(item)) << item;
    }
    void Pick(const std::string& view, const std::string& item) {
        S().Wait(1);
        TapIn(view, "Get" + item);
        EXPECT_EQ(Settings::Get("isv" + item), 0) << item;
        Tap("/ItemManager/ItemDetail/Close");
    }
    // Warning and error lines since the boot.
    std::vector<std::string> Problems() const {
        std::vector<std::string> out;
        for (auto& l : Logged())
            if (l.level != eng::LogLevel::Info) out.push_back(l.text);
        return out;
    }
};

TEST_F(RoomTest, EveryDialPanelOpensWithTheAnswerOfItsClue) {
    struct Case {
        const char* view;
        std::vector<int> steps;  // taps on dial i
        const char* panel;
        std::vector<std::pair<const char*, int>> before;
        const char* after;
    };
    const Case cases[] = {
        {"MahoPanel", {4, 1, 2}, "Maho", {}, "MahoOpen"},
        {"CanPanel", {2, 0, 0, 1, 3, 4, 2, 1}, "Can", {}, "CanOpen"},
        {"SmallSafePanel", {0, 9, 2, 5}, "SmallSafe", {}, "SmallSafeOpen"},
        {"ReizoUPanel", {0, 4, 2, 4, 1, 4, 2, 4, 0}, "ReizoU", {}, "ReizoUOpen"},
        {"ReizoU2Panel", {1, 3, 0, 2}, "ReizoU2", {{"isOnLamp", 1}}, "ReizoU2Open"},
        {"BinPanel", {3, 0, 4, 1}, "Bin", {}, "BinOpen"},
        {"KibanPanel", {1, 2, 3}, "Kiban", {{"CarSwitch_isPushed", 1}}, "KibanDone"},
        {"Woodbox1Panel", {3, 2, 1, 3}, "Woodbox1", {}, "Woodbox1Open"},
        {"ReizoDPanel", {1, 3, 2}, "ReizoD", {}, "ReizoDOpen"},
        {"PicPicPanel", {2, 1, 3, 2}, "PicPic", {}, "PicPicPanel"},
        {"FlagPanel", {3, 1, 4, 2}, "Flag", {}, "FlagOpen"},
        {"HacchiPanel", {4, 0, 3, 1}, "Hacchi", {}, "Exit"},
    };
    for (auto& c : cases) {
        for (auto& [key, v] : c.before)
            Settings::Set(key, v);
        Open(c.view);
        for (size_t i = 0; i < c.steps.size(); ++i)
            TapIn(c.view, "Panel/D" + std::to_string(i), c.steps[i]);
        EXPECT_EQ(Settings::Get(std::string(c.panel) + "_isCleared"), 1) << c.view;
        EXPECT_EQ(Views(), std::vector<std::string>{c.after}) << c.view;
    }
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// Every dial of more than two pictures has an arrow under it, reachable by a click, that
// steps it back; a picture cut in pieces has none, its tiles touching each other.
TEST_F(RoomTest, EveryDialStepsBackByTheArrowUnderIt) {
    const struct {
        const char* view;
        bool arrows;
    } cases[] = {{"MahoPanel", true},   {"CanPanel", true},      {"SmallSafePanel", true},
                 {"ReizoUPanel", true}, {"ReizoU2Panel", true},  {"BinPanel", true},
                 {"KibanPanel", true},  {"Woodbox1Panel", true}, {"ReizoDPanel", true},
                 {"FlagPanel", true},   {"HacchiPanel", true},   {"BombPanel", true},
                 {"PicPicPanel", false}};
    Settings::Set("isOnLamp", 1);
    Settings::Set("CarSwitch_isPushed", 1);
    for (auto& c : cases) {
        Open(c.view);
        const std::string dial = kMain + c.view + "/Panel/D0";
        auto* d = S().world().FindPath(dial)->GetComponent<game::SteppingDial>();
        ASSERT_NE(d, nullptr) << c.view;
        if (!c.arrows) {
            EXPECT_EQ(S().world().FindPath(dial + "/down"), nullptr) << c.view;
            continue;
        }
        const int before = d->GetSelectedIndex();
        Tap(dial);
        EXPECT_NE(d->GetSelectedIndex(), before) << c.view;
        Tap(dial + "/down");
        EXPECT_EQ(d->GetSelectedIndex(), before) << c.view;
    }
}

// What a solve changes out of sight is said in words, and a clue that goes into the statue
// with its eye shows there once both eyes are in, where the stones are pressed.
TEST_F(RoomTest, WhatChangesOutOfSightIsSaidAndTheEyesCluesStayReadable) {
    const std::string heard = kMain + "PicPicPanel/Panel/Lamps/LampOK/Heard";
    Settings::Set("Nail_isAllDetached", 1);
    Open("PicPicPanel");
    EXPECT_FALSE(Active(heard));
    const int steps[] = {2, 1, 3, 2};
    for (int i = 0; i < 4; ++i)
        TapIn("PicPicPanel", "Panel/D" + std::to_string(i), steps[i]);
    ASSERT_EQ(Settings::Get("PicPic_isCleared"), 1);
    EXPECT_TRUE(Active(heard + "/Words"));
    S().Wait(3);
    EXPECT_FALSE(Active(heard + "/Words"));

    const std::string clues = kMain + "MoaiAlcove/Clues";
    Open("MoaiAlcove");
    Hold("Eye2");
    TapIn("MoaiAlcove", "Eye1");
    EXPECT_FALSE(Active(clues)) << "one eye in";
    Hold("Eye1");
    TapIn("MoaiAlcove", "Eye2");
    EXPECT_TRUE(Active(clues + "/Clue1"));
    EXPECT_TRUE(Active(clues + "/Clue2"));
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// Defusing the bomb opens the closet's back panel behind the player: words say so at once, in
// the countdown's place, and the closet's wall shows the panel slid open.
TEST_F(RoomTest, TheDefusedBombSaysWhatItOpenedBehindThePlayer) {
    const std::string opened = kMain + "BombPanel/Panel/Lamps/LampOK/Opened/Words";
    Settings::Set("Door_isUnlocked", 1);
    Open("Closet");
    EXPECT_FALSE(Active(kMain + "Closet/State_BackPanelOpen/Pic"));
    TapIn("Closet", "ToBomb");
    EXPECT_TRUE(Active(kMain + "BombPanel/Says/Warning/Words"));
    TapIn("BombPanel", "Panel/D0", 3);
    TapIn("BombPanel", "Panel/D2", 2);
    EXPECT_FALSE(Active(opened));
    TapIn("BombPanel", "Panel/Stop");
    ASSERT_EQ(Settings::Get("Bomb_isCleared"), 1);
    EXPECT_TRUE(Active(opened));
    EXPECT_FALSE(Active(kMain + "BombPanel/Says/Warning/Words"));
    S().Wait(3);
    EXPECT_FALSE(Active(opened));
    TapIn("BombPanel", "Back");
    EXPECT_TRUE(Active(kMain + "Closet/State_BackPanelOpen/Pic"));
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// Every solve is seen as well as heard: one flash over the view, the same for every kind of
// panel and for a lock its key opens, played at the solving tap and gone a moment later.
TEST_F(RoomTest, EverySolveAndEveryOpenedLockFlashes) {
    const std::string glow = "/SolveFlash/Glow";
    struct Case {
        const char* view;
        std::vector<std::pair<const char*, const char*>> taps;  // item to hold (or ""), hot-spot
        const char* key;
    };
    Settings::Set("issEye1", 1);
    Settings::Set("issEye2", 1);
    Settings::Set("Door_isUnlocked", 1);
    auto times = [](const char* spot, int n) {
        return std::vector<std::pair<const char*, const char*>>(static_cast<size_t>(n), {"", spot});
    };
    auto join = [](std::vector<std::vector<std::pair<const char*, const char*>>> parts) {
        std::vector<std::pair<const char*, const char*>> out;
        for (auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    for (const Case& c : std::vector<Case>{
             {"MahoPanel", join({times("Panel/D0", 4), times("Panel/D1", 1), times("Panel/D2", 2)}),
              "Maho_isCleared"},
             {"SafePanel",
              {{"", "Panel/K3"}, {"", "Panel/K7"}, {"", "Panel/K2"}, {"", "Panel/Kok"}},
              "Safe_isCleared"},
             {"BoardPanel",
              {{"Board2", "Panel/S0"},
               {"Board4", "Panel/S1"},
               {"Board1", "Panel/S2"},
               {"Board3", "Panel/S3"}},
              "Board_isCleared"},
             {"Woodbox2Panel",
              {{"", "Panel/Right"}, {"", "Panel/Right"}, {"", "Panel/Left"}},
              "Woodbox2_isCleared"},
             {"MoaiAlcove",
              {{"", "Panel/Stone0"},
               {"", "Panel/Stone2"},
               {"", "Panel/Stone1"},
               {"", "Panel/Stone0"}},
              "Moai_isCleared"},
             {"BombPanel",
              join({times("Panel/D0", 3), times("Panel/D2", 2), times("Panel/Stop", 1)}),
              "Bomb_isCleared"},
             {"Cabinet", {{"KeyD1", "LockD1"}}, "D1_isUnlocked"},
         }) {
        SCOPED_TRACE(c.view);
        Open(c.view);
        EXPECT_FALSE(Active(glow));
        for (auto [held, spot] : c.taps) {
            if (*held) Hold(held);
            TapIn(c.view, spot);
            // The knob and the stones show each turn or press for a moment.
            for (int f = 0; f < 60 && Settings::Get(c.key) == 0; ++f)
                S().Frames(1);
        }
        ASSERT_EQ(Settings::Get(c.key), 1);
        EXPECT_TRUE(Active(glow));
        S().Wait(1);
        EXPECT_FALSE(Active(glow));
    }
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The statue's four marks count the stones pressed: each press lights one more, a row of four
// that did not wake the statue shows red, and the next press starts a new row.
TEST_F(RoomTest, TheStatueCountsItsPressesAndShowsARowSpent) {
    const std::string marks = kMain + "MoaiAlcove/Panel/Glyph/Marks/";
    Settings::Set("issEye1", 1);
    Settings::Set("issEye2", 1);
    Open("MoaiAlcove");
    auto lit = [&] {
        int n = 0;
        for (int k = 0; k < 4; ++k)
            n += Active(marks + "Lit" + std::to_string(k)) ? 1 : 0;
        return n;
    };
    auto press = [&](int stone) {
        TapIn("MoaiAlcove", "Panel/Stone" + std::to_string(stone));
        S().Wait(0.2);
    };
    EXPECT_EQ(lit(), 0);
    const struct {
        int stone;
        int lit;
        bool spent;
    } steps[] = {{1, 1, false}, {1, 2, false}, {1, 3, false}, {1, 4, true}, {2, 1, false}};
    for (auto& st : steps) {
        press(st.stone);
        EXPECT_EQ(lit(), st.lit);
        EXPECT_EQ(Active(marks + "Spent"), st.spent);
        EXPECT_TRUE(Active(marks + "Lit0"));  // the lit marks run from the left
    }
    // Leaving forgets the presses, and the marks with them.
    Open("W");
    Open("MoaiAlcove");
    EXPECT_EQ(lit(), 0);
    for (int stone : {0, 2, 1})
        press(stone);
    EXPECT_EQ(lit(), 3);
    press(0);
    EXPECT_EQ(Settings::Get("Moai_isCleared"), 1);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The toy car's empty holder says it wants the battery; the tap that sets the battery says
// nothing.
TEST_F(RoomTest, TheBatteryHolderSaysWhatItWants) {
    const std::string says = kMain + "CarOpen/HolderSays/Toast/Words";
    Settings::Set("Shassis_isDetached", 1);
    Open("CarOpen");
    TapIn("CarOpen", "Holder");
    EXPECT_TRUE(Active(says));
    EXPECT_EQ(Settings::Get("issBattery"), 0);
    S().Wait(3);
    EXPECT_FALSE(Active(says));
    Hold("Battery");
    TapIn("CarOpen", "Holder");
    EXPECT_EQ(Settings::Get("issBattery"), 1);
    EXPECT_TRUE(Active(kMain + "CarOpen/Holder/Set"));
    EXPECT_FALSE(Active(says));
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The bomb says when its countdown starts and what its blast did; the golden moth behind the
// closet's back wall is a find the player takes, and the ending names it.
TEST_F(RoomTest, TheBombSpeaksAndTheGoldenMothIsAFindTheEndingNames) {
    Settings::Set("Door_isUnlocked", 1);
    Open("Closet");
    TapIn("Closet", "ToBomb");
    EXPECT_TRUE(Active(kMain + "BombPanel/Says/Warning/Words"));
    S().Wait(181);
    EXPECT_TRUE(Active("/BombTimer/WhiteOut/Boom"));
    S().Wait(6);
    ASSERT_EQ(Views(), std::vector<std::string>{"BlownWall"});
    EXPECT_TRUE(Active(kMain + "BlownWall/Says/Blown/Words"));

    S().Wait(1);
    Open("Closet");
    EXPECT_TRUE(Active(kMain + "Closet/State_BackPanelBlownMoth/Pic"));
    Open("BlownWall");
    TapIn("BlownWall", "GoldenMoth");
    EXPECT_EQ(Settings::Get("GoldenMoth_isFound"), 1);
    EXPECT_EQ(Views(), std::vector<std::string>{"GoldenMoth"});
    TapIn("GoldenMoth", "Back");
    Open("BlownWall");
    EXPECT_FALSE(Active(kMain + "BlownWall/GoldenMoth"));
    Open("Niche");
    EXPECT_FALSE(Active(kMain + "Niche/GoldenMoth"));
    // The closet draws the hole without the moth once it is taken.
    Open("Closet");
    EXPECT_TRUE(Active(kMain + "Closet/State_BackPanelBlown/Pic"));
    EXPECT_FALSE(Active(kMain + "Closet/State_BackPanelBlownMoth/Pic"));

    // The ending, offline so that no rank is asked for.
    S().platform().network = false;
    S().world().LoadScene("ed");
    S().Wait(3);
    EXPECT_TRUE(Active("/GUI/Moth/Found"));
    EXPECT_FALSE(Active("/GUI/Moth/Missed"));
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// An item used where it does not fit says so in words; the right item, or none, says nothing.
TEST_F(RoomTest, AnItemThatDoesNotFitSaysSo) {
    const std::string says = "/ItemManager/DoesNotFit/Strip";
    const struct {
        const char* view;
        const char* target;
        const char* wrong;
        const char* right;
    } cases[] = {
        {"Planks", "Nail/Nail0", "ScrewDriver", "Baar"},  // the nails take the crowbar
        {"Cabinet", "LockD1", "KeyD2", "KeyD1"},          // a drawer takes its own key
        {"Projector", "Slot", "Gun", "Card"},             // the slot takes the slide
    };
    for (auto& c : cases) {
        Open(c.view);
        const std::string held = ItemManager::GetSelectItemName();
        if (!held.empty())  // a second tap on its slot puts the last case's item down
            Tap("/ItemManager/slots/slot" + std::to_string(ItemManager::items[held]->idx));
        TapIn(c.view, c.target);
        EXPECT_FALSE(Active(says)) << c.view << ": nothing selected";
        Hold(c.wrong);
        TapIn(c.view, c.target);
        EXPECT_TRUE(Active(says)) << c.view << " with " << c.wrong;
        S().Wait(3);
        EXPECT_FALSE(Active(says)) << c.view;
        Hold(c.right);
        Open(c.view);
        TapIn(c.view, c.target);
        EXPECT_FALSE(Active(says)) << c.view << " with " << c.right;
    }
}

TEST_F(RoomTest, TheGlowingPanelNeedsTheLampAndTheCircuitBoardNeedsPower) {
    for (auto [view, steps, key] : {std::tuple{"ReizoU2Panel", std::vector{1, 3, 0, 2}, "ReizoU2"},
                                    std::tuple{"KibanPanel", std::vector{1, 2, 3}, "Kiban"}}) {
        Open(view);
        for (size_t i = 0; i < steps.size(); ++i)
            TapIn(view, "Panel/D" + std::to_string(i), steps[i]);
        EXPECT_EQ(Settings::Get(std::string(key) + "_isCleared"), 0) << view;
        EXPECT_EQ(Views(), std::vector<std::string>{view});
    }
}

TEST_F(RoomTest, FromTheWallSafeThroughTheStatueAndTheTrapdoorToTheEnding) {
    Settings::Set("Door_isUnlocked", 1);
    Open("SafePanel");
    for (const char* k : {"K3", "K7", "K2", "Kok"})
        TapIn("SafePanel", std::string("Panel/") + k);
    EXPECT_EQ(Settings::Get("Safe_isCleared"), 1);
    TapIn("SafePanel", "Panel/K1");
    ASSERT_EQ(Views(), std::vector<std::string>{"SafeOpen"});
    Pick("SafeOpen", "Gun");

    Open("W");
    TapIn("W", "ToCuckoo");
    ASSERT_EQ(Views(), std::vector<std::string>{"CuckooShelf"});
    Hold("Gun");
    TapIn("CuckooShelf", "Bird");
    EXPECT_EQ(Settings::Get("issGun"), 1);
    ASSERT_EQ(Views(), std::vector<std::string>{"CuckooDown"});
    Pick("CuckooDown", "KeyD2");
    Open("Cabinet");
    Hold("KeyD2");
    TapIn("Cabinet", "LockD2");
    EXPECT_EQ(Settings::Get("D2_isUnlocked"), 1);
    TapIn("Cabinet", "LockD2");
    ASSERT_EQ(Views(), std::vector<std::string>{"D2Open"});
    EXPECT_TRUE(Active(kMain + "D2Open/GetKeyReizoD/Picture"));

    // The eyes' backs give the stones: moon, star, sun, moon.
    Open("MoaiAlcove");
    for (int i : {1, 2}) {
        Hold("Eye" + std::to_string(i));
        TapIn("MoaiAlcove", "Eye" + std::to_string(i));
        EXPECT_EQ(Settings::Get("issEye" + std::to_string(i)), 1);
    }
    for (int stone : {0, 2, 1, 0}) {
        TapIn("MoaiAlcove", "Panel/Stone" + std::to_string(stone));
        S().Wait(0.2);
    }
    EXPECT_EQ(Settings::Get("Moai_isCleared"), 1);
    EXPECT_EQ(Views(), std::vector<std::string>{"MoaiWalk"});

    Open("W");
    TapIn("W", "ToMoai");
    ASSERT_EQ(Views(), std::vector<std::string>{"MoaiAfter"});
    Pick("MoaiAfter", "KeyLast");
    TapIn("MoaiAfter", "Back");
    TapIn("W", "ToTrapdoor");
    Hold("KeyLast");
    TapIn("Trapdoor", "LockLast");
    EXPECT_EQ(Settings::Get("Last_isUnlocked"), 1);
    EXPECT_TRUE(Active(kMain + "Trapdoor/LockLastOpen/Shackle"));
    TapIn("Trapdoor", "LockLast");
    ASSERT_EQ(Views(), std::vector<std::string>{"TrapOpen"});
    Pick("TrapOpen", "Memo2");
    TapIn("TrapOpen", "ToHatch");
    ASSERT_EQ(Views(), std::vector<std::string>{"HacchiPanel"});
    for (auto [dial, steps] : {std::pair{0, 4}, {2, 3}, {3, 1}})
        TapIn("HacchiPanel", "Panel/D" + std::to_string(dial), steps);
    ASSERT_EQ(Views(), std::vector<std::string>{"Exit"});
    S().Wait(1);
    TapIn("Exit", "Ladder");
    S().Frames(1);
    EXPECT_EQ(S().world().sceneName(), "ed");
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(RoomTest, TheBombDefusedOpensTheNicheAndSetOffBlowsTheWallOpen) {
    Open("Closet");
    TapIn("Closet", "ToBomb");
    auto& timer = *S().world().FindPath("/BombTimer")->GetComponent<game::BombTimer>();
    EXPECT_FALSE(timer.paused);
    TapIn("BombPanel", "Panel/D0", 3);
    TapIn("BombPanel", "Panel/D2", 2);
    TapIn("BombPanel", "Panel/Stop");
    EXPECT_EQ(Settings::Get("Bomb_isCleared"), 1);
    EXPECT_TRUE(timer.paused);
    TapIn("BombPanel", "Back");
    TapIn("Closet", "ToNiche");
    EXPECT_EQ(Views(), std::vector<std::string>{"Niche"});

    // A new run forgets the defusal but keeps the wires as they were set.
    Restart();
    EXPECT_EQ(Settings::Get("Bomb_isCleared"), 0);
    EXPECT_EQ(Settings::Get("Bomb_Num0"), 3);
    Open("Closet");
    TapIn("Closet", "ToBomb");
    TapIn("BombPanel", "Panel/D1");
    TapIn("BombPanel", "Panel/Stop");
    S().Wait(6.5);
    EXPECT_EQ(Views(), std::vector<std::string>{"BlownWall"});
    EXPECT_TRUE(Active(kMain + "BlownWall/GoldenMoth"));
    EXPECT_EQ(Problems(), std::vector<std::string>{});

    // The blown wall stays open across a restart: the closet's back leads to it again.
    TapIn("BlownWall", "Back");
    Restart();
    EXPECT_EQ(Settings::Get("BlownWall_isOpened"), 1);
    Open("Closet");
    TapIn("Closet", "ToBlownWall");
    EXPECT_EQ(Views(), std::vector<std::string>{"BlownWall"});
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// Entering the room opens the saved view alone: no other view's panels start or save, so the
// bomb's countdown waits for the bomb's view and nothing is saved before the player acts.
TEST_F(RoomTest, EnteringTheRoomStartsNoCountdownAndSavesNothing) {
    size_t saves = 0, starts = 0;
    for (auto& l : Logged()) {
        saves += l.text == "Settings Save." ? 1 : 0;
        starts += l.text == "Bomg StartTimer" ? 1 : 0;
    }
    EXPECT_EQ(saves, 0u);
    EXPECT_EQ(starts, 0u);
    S().Wait(240);
    EXPECT_FALSE(Active("/BombTimer/WhiteOut"));
    EXPECT_TRUE(S().world().FindPath("/BombTimer")->GetComponent<game::BombTimer>()->paused);
    EXPECT_EQ(Views(), std::vector<std::string>{"N"});
}

// The keypad, the sockets and the knob stay in their view once solved, and the projector
// once it holds its slide: each opens by itself a moment after the solve, long enough to see
// its lamp light, without a further tap.
TEST_F(RoomTest, SolvedThingsOpenByThemselvesAMomentAfterTheSolve) {
    struct Case {
        const char* view;
        std::vector<std::pair<const char*, const char*>> taps;  // item to hold (or ""), hot-spot
        const char* key;
        const char* opens;
    };
    Settings::Set("Door_isUnlocked", 1);
    for (const Case& c : std::vector<Case>{
             {"BoardPanel",
              {{"Board2", "Panel/S0"},
               {"Board4", "Panel/S1"},
               {"Board1", "Panel/S2"},
               {"Board3", "Panel/S3"}},
              "Board_isCleared",
              "BoardOpen"},
             {"SafePanel",
              {{"", "Panel/K3"}, {"", "Panel/K7"}, {"", "Panel/K2"}, {"", "Panel/Kok"}},
              "Safe_isCleared",
              "SafeOpen"},
             {"Woodbox2Panel",
              {{"", "Panel/Right"}, {"", "Panel/Right"}, {"", "Panel/Left"}},
              "Woodbox2_isCleared",
              "Woodbox2Open"},
             {"Projector", {{"Card", "Slot"}}, "issCard", "Projection"},
         }) {
        SCOPED_TRACE(c.view);
        Open(c.view);
        for (auto [held, spot] : c.taps) {
            if (*held) Hold(held);
            TapIn(c.view, spot);
            S().Wait(0.5);  // the knob turns for 0.3 s
        }
        // The knob judges 0.4 s after its last turn; the others are solved at the last tap.
        if (Settings::Get(c.key) == 0) S().Wait(0.2);
        ASSERT_EQ(Settings::Get(c.key), 1);
        EXPECT_EQ(Views(), std::vector<std::string>{c.view});
        S().Wait(1);
        EXPECT_EQ(Views(), std::vector<std::string>{c.opens});
    }
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The prize behind a solved panel does not go with the run of taps that solved it: the view
// that opens takes no tap for a moment, then the prize answers the next one.
TEST_F(RoomTest, APrizeBehindASolvedPanelWaitsForTheNextTap) {
    struct Case {
        const char* panel;
        std::vector<std::pair<const char*, int>> taps;  // hot-spot, times
        const char* open;
        const char* prize;
    };
    Settings::Set("Door_isUnlocked", 1);
    for (const Case& c : std::vector<Case>{
             {"MahoPanel",
              {{"Panel/D0", 4}, {"Panel/D1", 1}, {"Panel/D2", 2}},
              "MahoOpen",
              "Board1"},
             // A key tapped on the solved keypad opens it at once.
             {"SafePanel",
              {{"Panel/K3", 1},
               {"Panel/K7", 1},
               {"Panel/K2", 1},
               {"Panel/Kok", 1},
               {"Panel/K1", 1}},
              "SafeOpen",
              "Gun"},
         }) {
        SCOPED_TRACE(c.panel);
        Open(c.panel);
        for (auto [spot, times] : c.taps)
            TapIn(c.panel, spot, times);
        ASSERT_EQ(Views(), std::vector<std::string>{c.open});
        std::string prize = kMain + c.open + "/Get" + c.prize;
        // The tap that comes with the opening is held back, the next one takes the prize.
        EXPECT_EQ(S().TapAtOnce(prize), "");
        EXPECT_EQ(Settings::Get(std::string("isv") + c.prize), 1);
        Pick(c.open, c.prize);
    }
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The lit lamp says what it lights; the cuckoo's key says what it needs when tapped out of
// reach.
TEST_F(RoomTest, TheLitLampShowsWhatItLightsAndTheCuckooSaysWhatItNeeds) {
    Open("LampStand");
    Hold("Lamp");
    TapIn("LampStand", "Hook");
    EXPECT_FALSE(Active(kMain + "LampStand/Light/Notice/Words"));
    TapIn("LampStand", "Switch");
    ASSERT_EQ(Settings::Get("isOnLamp"), 1);
    S().Frames(2);
    EXPECT_TRUE(Active(kMain + "LampStand/Light/Notice/Words"));
    S().Wait(3);
    EXPECT_FALSE(Active(kMain + "LampStand/Light/Notice/Words"));

    Open("CuckooShelf");
    TapIn("CuckooShelf", "Bird");
    S().Frames(2);
    EXPECT_EQ(Views(), std::vector<std::string>{"CuckooShelf"});
    EXPECT_EQ(Settings::Get("issGun"), 0);
    EXPECT_TRUE(Active(kMain + "CuckooShelf/BirdSays/Words"));
    S().Wait(3);
    EXPECT_FALSE(Active(kMain + "CuckooShelf/BirdSays/Words"));
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// A player who taps the slot again before the projector runs by itself sees the wall at once,
// and coming back to the projector is not sent to the wall a second time.
TEST_F(RoomTest, TheProjectorRunsItsSlideOnceWhateverThePlayerTaps) {
    Open("Projector");
    Hold("Card");
    TapIn("Projector", "Slot");
    S().Wait(0.2);
    TapIn("Projector", "Slot");
    ASSERT_EQ(Views(), std::vector<std::string>{"Projection"});
    TapIn("Projection", "Back");
    S().Wait(1.5);
    EXPECT_EQ(Views(), std::vector<std::string>{"Projector"});
    TapIn("Projector", "Slot");
    EXPECT_EQ(Views(), std::vector<std::string>{"Projection"});
}

// A pressing button shows no picture of its own at rest, only its pressed look: every such
// button of the room shows its picture on a child, at rest and after a press.
TEST_F(RoomTest, EveryPressingButtonIsSeenAtRestAndWhenPressed) {
    auto seen = [](eng::GameObject& o) {
        std::vector<std::string> out;
        std::function<void(eng::GameObject&)> walk = [&](eng::GameObject& g) {
            if (!g.activeInHierarchy()) return;
            for (auto& c : g.components())
                if (auto* sr = dynamic_cast<eng::SpriteRenderer*>(c.get());
                    sr && !sr->sprite.empty())
                    out.push_back(sr->sprite);
            for (auto& k : g.children())
                walk(*k);
        };
        walk(o);
        return out;
    };
    std::vector<std::pair<std::string, eng::GameObject*>> buttons;  // view, button
    std::function<void(eng::GameObject&, const std::string&)> find = [&](eng::GameObject& g,
                                                                         const std::string& v) {
        for (auto& c : g.components())
            if (dynamic_cast<game::SpritePressButton*>(c.get())) buttons.push_back({v, &g});
        for (auto& k : g.children())
            find(*k, g.parent() && g.parent()->name() == "Main" ? g.name() : v);
    };
    find(*S().world().FindPath("/FrameManager/Main"), "");
    ASSERT_FALSE(buttons.empty());
    Settings::Set("issEye1", 1);
    Settings::Set("issEye2", 1);
    for (auto& [view, b] : buttons) {
        SCOPED_TRACE(b->Path());
        Open(view);
        EXPECT_FALSE(seen(*b).empty()) << "at rest";
        Tap(b->Path());
        EXPECT_GE(seen(*b).size(), 2u) << "pressed: the pressed look over the picture";
        S().Wait(0.2);
        EXPECT_FALSE(seen(*b).empty()) << "after the press";
    }
}

// A tap on something locked plays the locked sound and shakes a small padlock over it; the
// tap that unlocks it or goes through it shows no padlock.
TEST_F(RoomTest, LockedThingsRattleAndShowAPadlockThatTheOpeningTapDoesNot) {
    struct Case {
        const char* view;
        const char* spot;
        const char* key;  // the item that opens it, or the progress key that does
    };
    auto badge = [](const Case& c) {
        return kMain + c.view + "/" + c.spot + "Locked/Rattle/Badge";
    };
    const std::vector<Case> cases{
        {"Cabinet", "LockD1", "KeyD1"},
        {"Cabinet", "LockD2", "KeyD2"},
        {"Cabinet", "LockD3", "KeyD3"},
        {"E", "LockReizoU", "KeyReizoU"},
        {"E", "LockReizoD", "KeyReizoD"},
        {"S", "LockDoor", "KeyDoor"},
        {"Trapdoor", "LockLast", "KeyLast"},
        {"ReizoDIn", "ToHatch", "PicPic_isCleared"},
        {"CarClosed", "Plate", "Screw_isAllDetached"},
        {"KibanDone", "Lift", "Screw2_isAllDetached"},
        {"Closet", "ToNiche", "Bomb_isCleared"},
        {"Planks", "Plank", "Nail_isAllDetached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + "/" + c.spot);
        Open(c.view);
        EXPECT_FALSE(Active(badge(c)));
        size_t before = Sounds().size();
        TapIn(c.view, c.spot);
        auto sounds = Sounds();
        EXPECT_EQ(
            std::vector<std::string>(sounds.begin() + static_cast<long>(before), sounds.end()),
            std::vector<std::string>{"Locked"});
        EXPECT_EQ(Views(), std::vector<std::string>{c.view});
        EXPECT_TRUE(Active(badge(c)));
        S().Wait(1);  // still there for a player who looks a moment later
        EXPECT_TRUE(Active(badge(c)));
        S().Wait(1);
        EXPECT_FALSE(Active(badge(c)));
    }
    // Opened: the unlocking tap and the tap through show no padlock.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + "/" + c.spot);
        Open(c.view);
        if (std::string(c.key).rfind("Key", 0) == 0) {
            Hold(c.key);
            TapIn(c.view, c.spot);
            EXPECT_FALSE(Active(badge(c)));
            S().Wait(0.1);
            EXPECT_FALSE(Active(badge(c)));
        } else {
            Settings::Set(c.key, 1);
            Open(c.view);
        }
        TapIn(c.view, c.spot);
        EXPECT_NE(Views(), std::vector<std::string>{c.view});
        Open(c.view);
        S().Wait(0.1);
        EXPECT_FALSE(Active(badge(c)));
    }
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The key that opens a lock shows it opened and leads through a moment later, as the next tap
// would; coming back, the lock looks open and waits for a tap.
TEST_F(RoomTest, AnOpenedLockLooksOpenAndLeadsThroughOnce) {
    struct Case {
        const char* view;
        const char* lock;
        const char* key;
        const char* behind;
    };
    for (const Case& c : std::vector<Case>{{"Cabinet", "LockD1", "KeyD1", "D1Open"},
                                           {"Cabinet", "LockD2", "KeyD2", "D2Open"},
                                           {"Cabinet", "LockD3", "KeyD3", "D3Open"},
                                           {"E", "LockReizoU", "KeyReizoU", "ReizoUDark"},
                                           {"E", "LockReizoD", "KeyReizoD", "ReizoDIn"},
                                           {"S", "LockDoor", "KeyDoor", "Closet"},
                                           {"Trapdoor", "LockLast", "KeyLast", "TrapOpen"}}) {
        SCOPED_TRACE(c.lock);
        std::string look = kMain + c.view + "/" + c.lock + "Open";
        Open(c.view);
        EXPECT_FALSE(Active(look));
        Hold(c.key);
        TapIn(c.view, c.lock);
        EXPECT_EQ(Views(), std::vector<std::string>{c.view});
        EXPECT_TRUE(Active(look));
        S().Wait(1);
        EXPECT_EQ(Views(), std::vector<std::string>{c.behind});
        Open(c.view);
        EXPECT_EQ(Views(), std::vector<std::string>{c.view});
        EXPECT_TRUE(Active(look));
    }
    // Nor after a restart, nor when the player tapped through before it led on.
    Restart();
    Open("Cabinet");
    EXPECT_EQ(Views(), std::vector<std::string>{"Cabinet"});
    Open("Trapdoor");
    EXPECT_EQ(Views(), std::vector<std::string>{"Trapdoor"});
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The tap that takes out the last screw or nail lifts what they held, so the reward shows
// where the player is; a tap on the empty projector slot says what it takes, one on the
// kitchen cupboard that it holds nothing.
TEST_F(RoomTest, TheLastScrewLiftsWhatItHeldAndTheEmptySlotSaysWhatItTakes) {
    struct Case {
        const char* view;
        const char* group;
        int count;
        const char* tool;
        const char* behind;
    };
    for (const Case& c : std::vector<Case>{{"CarClosed", "Screw", 2, "ScrewDriver", "CarOpen"},
                                           {"KibanDone", "Screw2", 2, "ScrewDriver", "KibanOff"},
                                           {"Planks", "Nail", 4, "Baar", "PicPicPanel"}}) {
        SCOPED_TRACE(c.view);
        Open(c.view);
        Hold(c.tool);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(Views(), std::vector<std::string>{c.view});
            TapIn(c.view, std::string(c.group) + "/" + c.group + std::to_string(i));
        }
        EXPECT_EQ(Views(), std::vector<std::string>{c.behind});
    }
    Open("Projector");
    TapIn("Projector", "Slot");
    S().Frames(2);
    EXPECT_TRUE(Active(kMain + "Projector/SlotSays/Toast/Words"));
    EXPECT_EQ(Settings::Get("issCard"), 0);
    // The kitchen cupboard, which holds nothing of the puzzle, says so.
    Open("E");
    TapIn("E", "Cupboard");
    S().Frames(2);
    EXPECT_TRUE(Active(kMain + "E/CupboardSays/Words"));
    EXPECT_EQ(Views(), std::vector<std::string>{"E"});
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// A thing that does nothing yet answers a tap with a line of what can be learnt of it: a
// lock, a thing held shut, a clue, a lamp that looks like a button. One line shows at a time,
// and with an item in hand the thing says that the item does not fit instead.
TEST_F(RoomTest, EveryThingThatDoesNothingYetAnswersATapOneLineAtATime) {
    struct Case {
        const char* view;
        const char* target;
        const char* strip;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"Cabinet", "LockD1", "LockD1Locked/Says", "Locked. The drawer with the red mark."},
        {"Cabinet", "LockD3", "LockD3Locked/Says", "Locked. The drawer with the blue mark."},
        {"E", "LockReizoU", "LockReizoULocked/Says", "Locked. The door with the teal mark."},
        {"E", "LockReizoD", "LockReizoDLocked/Says", "Locked. The door with the green mark."},
        {"S", "LockDoor", "LockDoorLocked/Says", "The door is locked. A key must fit it."},
        {"ReizoDIn", "ToHatch", "ToHatchLocked/Says", "A small door, shut fast. It won't open."},
        {"Trapdoor", "LockLast", "LockLastLocked/Says",
         "A padlock holds the hatch. It needs a key."},
        {"Planks", "Plank", "PlankLocked/Says",
         "Boards are nailed over the picture, a nail at each corner."},
        {"Planks", "Nail/Nail0", "Nail/Says", "The nails hold fast. Bare hands can't pull them."},
        {"CarClosed", "Screw/Screw0", "Screw/Says",
         "The screws hold fast. Fingers can't turn them."},
        {"Closet", "ToNiche", "ToNicheLocked/Says", "A dark panel, shut tight from this side."},
        {"LampStand", "Switch", "SwitchSays", "The switch clicks, but there's no lamp to light."},
        {"Shelf", "Look", "LookSays", "Spice jars with coloured lids, screwed on tight."},
        {"Tiles", "Look", "LookSays", "Painted tiles, set in the wall."},
        {"Books", "Look", "LookSays", "Old books. Nothing is hidden behind them."},
        {"CarOpen", "Holder", "HolderSays/Toast",
         "A battery holder, empty. The car needs its battery put back."},
        {"CuckooShelf", "Bird", "BirdSays",
         "The bird holds its key too high to reach. Something could knock it down."},
        {"CuckooShelf", "Look", "BirdSays",
         "The bird holds its key too high to reach. Something could knock it down."},
        {"LampStand", "Hook", "HookSays", "An empty hook above the sink."},
        {"MoaiAlcove", "Eye1", "EyeSays", "An empty hollow where an eye should be."},
        {"MoaiAlcove", "Panel/Stone0", "StonesSay", "The stones won't press in yet."},
        {"MahoPanel", "Panel/Lamps", "Panel/Lamps/Says",
         "The lamp lights by itself once the puzzle is right."},
        {"MoaiAlcove", "Panel/Lamps", "Panel/Lamps/Says",
         "The lamp lights by itself once the puzzle is right."},
    };
    const std::string refusal = "/ItemManager/DoesNotFit/Words";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + c.target);
        const std::string words = kMain + c.view + "/" + c.strip + "/Words";
        Open(c.view);
        TapIn(c.view, c.target);
        S().Frames(2);
        ASSERT_TRUE(Active(words));
        EXPECT_EQ(S().world().FindPath(words)->GetComponent<eng::Text>()->text, c.line);
        EXPECT_EQ(Views(), std::vector<std::string>{c.view});
        // An item the thing does not take: the refusal shows, the thing's own line gives way.
        Hold("Board1");
        TapIn(c.view, c.target);
        S().Frames(2);
        EXPECT_TRUE(Active(refusal));
        EXPECT_FALSE(Active(words));
        Tap("/ItemManager/slots/slot" + std::to_string(ItemManager::items["Board1"]->idx));
        S().Wait(3);
        EXPECT_FALSE(Active(words));
        EXPECT_FALSE(Active(refusal));
    }
    // The crowbar is for the nails: tried on the boards, it hears where they are, not that it
    // does not fit.
    Open("Planks");
    Hold("Baar");
    TapIn("Planks", "Plank");
    S().Frames(2);
    EXPECT_TRUE(Active(kMain + "Planks/PlankLocked/Says/Words"));
    EXPECT_FALSE(Active(refusal));
    Tap("/ItemManager/slots/slot" + std::to_string(ItemManager::items["Baar"]->idx));
    // Two things tapped one after the other: the second line takes the place of the first.
    Open("Cabinet");
    TapIn("Cabinet", "LockD1");
    S().Frames(2);
    Tap(kMain + "Cabinet/LockD2");
    S().Frames(2);
    EXPECT_FALSE(Active(kMain + "Cabinet/LockD1Locked/Says/Words"));
    EXPECT_TRUE(Active(kMain + "Cabinet/LockD2Locked/Says/Words"));
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The projector's slot and the mark under it (a square with an arrow) both take the slide:
// players tap the mark.
TEST_F(RoomTest, TheProjectorsSlotMarkTakesTheSlide) {
    Open("Projector");
    Hold("Card");
    // The mark's centre, in design pixels.
    ASSERT_EQ(S().Click(640, 600), "");
    S().Wait(3);
    EXPECT_EQ(Settings::Get("issCard"), 1);
    EXPECT_EQ(Views(), std::vector<std::string>{"Projection"});
}

// The selected item is named over the bar while it is selected; a second tap on its slot puts
// it away, and the name goes with the slot's frame.
TEST_F(RoomTest, TheSelectedItemIsNamedUntilItIsPutAway) {
    const std::string line = "/ItemManager/Selected";
    const std::string slot =
        "/ItemManager/slots/slot" + std::to_string(ItemManager::items["KeyDoor"]->idx);
    Open("N");
    EXPECT_FALSE(Active(line));
    Hold("KeyDoor");
    ASSERT_TRUE(Active(line));
    EXPECT_EQ(S().world().FindPath(line + "/Name")->GetComponent<eng::Text>()->text,
              ItemManager::items["KeyDoor"]->Name());
    EXPECT_FALSE(ItemManager::items["KeyDoor"]->Name().empty());
    Tap(slot);
    EXPECT_EQ(ItemManager::GetSelectItemName(), "");
    EXPECT_FALSE(Active(line));
    Hold("KeyDoor");
    Hold("Gun");
    EXPECT_EQ(S().world().FindPath(line + "/Name")->GetComponent<eng::Text>()->text,
              ItemManager::items["Gun"]->Name());
    // Used up, the item leaves nothing selected and no name behind.
    Open("S");
    Hold("KeyDoor");
    TapIn("S", "LockDoor");
    EXPECT_FALSE(Active(line));
}

// The close-ups that held a toy turning to no purpose have nothing to tap but their way back,
// what lies in them and the line that says what they show.
TEST_F(RoomTest, TheWindowAndTheClockHoldNoDeadToys) {
    for (const char* view : {"Window", "Clock"}) {
        Open(view);
        std::vector<std::string> tappable;
        S().world().ForEachActive([&](eng::GameObject& o) {
            bool collider = false, acts = false;
            for (auto& c : o.components()) {
                std::string type = c->Type().name;
                collider |= type == "BoxCollider2D";
                acts |= type == "FrameMover" || type == "GetItem" ||
                        (type == "TapHandlerGUI" && o.name() == "Look");
            }
            if (collider && !acts && o.Path().rfind(kMain + view, 0) == 0)
                tappable.push_back(o.Path());
        });
        EXPECT_EQ(tappable, std::vector<std::string>{}) << view;
    }
}

// The end of the statue's walk as the player sees it: the second statue stands whole on the
// stage, its balloon carries its words (so the picture differs between the languages), and
// the burst of the first statue is gone.
TEST(RoomReplay, TheStatuesWalkEndsWithTheWholeSecondStatueItsWordsAndNoBurst) {
    std::ifstream in(std::string(MOTHLIGHT_SOURCE_DIR) + "/content/walkthrough.replay");
    std::string line, script;
    while (std::getline(in, line)) {
        if (line.rfind("server", 0) == 0) continue;
        script += line + "\n";
        if (line == "expect view MoaiWalk") break;
    }
    auto dir = testsupport::MakeTempDir();
    std::map<std::string, std::vector<std::array<Uint8, 3>>> seen;
    for (std::string lang : {"en", "ja"}) {
        auto file = dir / ("walk_" + lang + ".png");
        std::string out;
        ASSERT_EQ(
            testsupport::RunReplayText(
                "../../content",
                script +
                    "wait 26\nexpect active /FrameManager/ed/MoaiWalk/Stage/Moai2/Fukidashi\n" +
                    "screenshot \"" + file.string() + "\" 270x480\n",
                out, dir / ("data_" + lang), "--lang " + lang),
            0)
            << out;
        SDL_Surface* raw = IMG_Load(file.c_str());
        ASSERT_NE(raw, nullptr) << IMG_GetError();
        SDL_Surface* c = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        for (int y = 0; y < c->h; ++y)
            for (int x = 0; x < c->w; ++x) {
                Uint32 px =
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(c->pixels) + y * c->pitch)[x];
                std::array<Uint8, 3> rgb{};
                SDL_GetRGB(px, c->format, &rgb[0], &rgb[1], &rgb[2]);
                seen[lang].push_back(rgb);
            }
        auto near = [](std::array<Uint8, 3> a, std::array<int, 3> b) {
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24;
        };
        int statueAtEdge = 0, burst = 0;
        for (int y = 0; y < c->h; ++y)
            for (int x = 0; x < c->w; ++x) {
                auto rgb = seen[lang][static_cast<size_t>(y * c->w + x)];
                statueAtEdge += x >= c->w - 3 && near(rgb, {0x8e, 0x8a, 0x82}) ? 1 : 0;
                burst += near(rgb, {0xff, 0xf3, 0xc4}) || near(rgb, {0xd8, 0x45, 0x3b}) ? 1 : 0;
            }
        EXPECT_EQ(statueAtEdge, 0) << lang << ": the second statue is cut at the right edge";
        EXPECT_EQ(burst, 0) << lang << ": the burst is still on the stage";
        SDL_FreeSurface(c);
        SDL_FreeSurface(raw);
    }
    EXPECT_NE(seen["en"], seen["ja"]) << "the balloon shows no words";
    std::filesystem::remove_all(dir);
}

// A player who lingers four minutes in three views on the way to the closet meets an unlit
// bomb: its countdown begins when its view opens. Played by clicks from a new game.
TEST(RoomReplay, TheBombWaitsForItsViewHoweverLongThePlayerLingers) {
    std::ifstream in(std::string(MOTHLIGHT_SOURCE_DIR) + "/content/walkthrough.replay");
    std::string line, script;
    int lingered = 0;
    while (std::getline(in, line)) {
        if (line.rfind("server", 0) == 0) continue;
        script += line + "\n";
        // Eighty seconds each in the first view, a wall and a panel.
        if (lingered < 3 && (line == "expect view N" || line == "expect view E" ||
                             line == "expect view CanPanel")) {
            script += "wait 80\nexpect inactive /BombTimer/WhiteOut\n";
            ++lingered;
        }
        if (line == "expect view Closet") break;
    }
    ASSERT_EQ(lingered, 3);
    script +=
        "expect inactive /BombTimer/WhiteOut\n"
        "expect display /FrameManager/Main/BombPanel/Timer \"\"\n"
        "wait 1\n"
        "tap /FrameManager/Main/Closet/ToBomb\n"
        "expect view BombPanel\n"
        "expect log \"Bomg StartTimer\"\n"
        "expect display /FrameManager/Main/BombPanel/Timer \"2:59\"\n"
        "wait 30\n"
        "expect display /FrameManager/Main/BombPanel/Timer \"2:29\"\n"
        "expect inactive /BombTimer/WhiteOut\n";
    std::string out;
    EXPECT_EQ(testsupport::RunReplayText("../../content", script, out), 0) << out;
}

}  // namespace
