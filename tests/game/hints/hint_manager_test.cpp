// The hint button: the current entry of the 55-entry table, the unlock by video (or by a failed
// video), the no-network box, paging, and closing from the inventory, the bomb and a new game.
#include <gtest/gtest.h>

#include <map>

#include "engine/ads/scripted_ads.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/hints/hint_manager.h"
#include "game/items/item_manager.h"
#include "support/harness.h"

using eng::AdsScript;
using game::HintManager;
using game::Settings;

namespace {

// Drives the hint button through scene taps and turns the outcome into short texts that tests
// compare. Progress in Settings picks the current table entry; the preference named after that
// entry plus "_isWatched" decides whether it opens at once or leads to the question or no-network
// box. Tests boot the room, prepare progress and marks, tap, then compare windows, markers, log
// lines and sounds. Loops over cases clear the stored data before each boot, since a mark left
// from one case would open the hint in the next.
class HintTest : public testsupport::GameTest {
  protected:
    // The ad script and the network state go into the options before Boot, so they already hold
    // while the room starts. Two frames pass before a test taps anything.
    void BootRoom(AdsScript script = {}, bool network = true) {
        options_.adsScript = script;
        options_.network = network;
        Boot("hints", "main");
        S().Frames(2);
    }
    // Looks the manager up on each call, so no reference is kept across a reboot. The object must
    // exist, because neither lookup is checked for null.
    HintManager& HM() { return *S().world().Find("HintManager")->GetComponent<HintManager>(); }
    void PressHint() { Tap("/HintManager/HintButton"); }
    // The screen the hint system shows, as one word list: "hint5 page 2", "question", ...
    std::string Showing() {
        // Every open window is collected, not just the first found. If the question and the
        // no-network box overlapped, the result would be "question, no-network" and the comparison
        // would fail.
        std::vector<std::string> open;
        if (Active("/HintManager/AdMessageBox")) open.push_back("question");
        if (Active("/HintManager/NoNetwork")) open.push_back("no-network");
        if (Active("/HintManager/HintDetail")) {
            std::string pages;
            // Lists each active page of each active hint, so overlapping pages show up as "frame1
            // frame2", and a page number with no picture leaves nothing after the colon.
            for (auto& h : S().world().FindPath("/HintManager/HintDetail/Hints")->children())
                if (h->activeSelf())
                    for (auto& p : h->children())
                        if (p->activeSelf()) pages += " " + p->name();
            // The number comes from the manager and the names from the scene, so a counter that
            // runs apart from the visible page is noticed.
            open.push_back(HM().keyData.id + " page " + std::to_string(HM().frameidx) + ":" +
                           pages);
        }
        std::string out;
        for (auto& s : open)
            out += (out.empty() ? "" : ", ") + s;
        return out.empty() ? "closed" : out;
    }
    // Gives an empty text when neither marker is active and "nextclose" when both are, so either
    // mistake differs from the expected single word.
    std::string Markers() {
        return std::string(Active("/HintManager/HintDetail/taptonext") ? "next" : "") +
               (Active("/HintManager/HintDetail/taptoclose") ? "close" : "");
    }
    // Counts over the whole sound list, so the expected number must include earlier taps of the
    // same run.
    size_t Played(const std::string& sound) {
        auto all = Sounds();
        return static_cast<size_t>(std::count(all.begin(), all.end(), sound));
    }
    // The log lines of one hint request: every key read, then the unlock-mark key.
    std::vector<std::string> RequestLines(size_t from) {
        // Keeps lines holding "=" or "_isWatched" and ends with the first mark line. For a new
        // game this gives "Maho_isCleared=0", "hint1_isWatched". Any line with "=" counts, so
        // `from` has to be taken right before the tap.
        std::vector<std::string> out;
        for (auto& l : eng::Log::Get().LinesFrom(from)) {
            if (l.text.find('=') == std::string::npos &&
                l.text.find("_isWatched") == std::string::npos)
                continue;
            out.push_back(l.text);
            if (l.text.find("_isWatched") != std::string::npos) break;
        }
        return out;
    }
    // Progress with every table step before `upTo` done.
    void CompleteUpTo(size_t upTo) {
        // Gives each key the opposite of the value its row waits for: a row with v 0 gets 1, any
        // other row gets 0. An `upTo` beyond the table just covers the whole table.
        const auto& table = HintManager::Table();
        for (size_t i = 0; i < upTo && i < table.size(); ++i)
            Settings::Set(table[i].key, table[i].v == 0 ? 1 : 0);
    }
};

TEST_F(HintTest, EveryTableKeyIsInTheProgressCatalogue) {
    BootRoom();
    for (const auto& e : HintManager::Table())
        EXPECT_TRUE(Settings::Has(e.key)) << e.id << " reads " << e.key;
}

TEST_F(HintTest, TheFirstCurrentEntryIsChosenAndEachKeyReadIsLogged) {
    struct Case {
        const char* name;
        std::map<std::string, int32_t> progress;
        std::string id;
        std::vector<std::string> lines;  // empty: not checked line by line
        std::string showing;
    };
    // Which value makes a row current differs from row to row. In "boards", isvBoard1=0 is passed
    // over while isvBoard2=1 stops the search at the fifth row, hint5. A final value of 2 matches
    // no row and gives hint999, which opens no window.
    const Case cases[] = {
        {"new game", {}, "hint1", {"Maho_isCleared=0", "hint1_isWatched"}, "question"},
        {"boards",
         {{"Maho_isCleared", 1},
          {"Can_isCleared", 1},
          {"SmallSafe_isCleared", 1},
          {"isvBoard1", 0},
          {"isvBoard2", 1}},
         "hint5",
         {"Maho_isCleared=1", "Can_isCleared=1", "SmallSafe_isCleared=1", "isvBoard1=0",
          "isvBoard2=1", "hint5_isWatched"},
         "question"},
        {"every step done", {{"Hacchi_isCleared", 1}}, "hint55", {}, "question"},
        {"beyond the table", {{"Hacchi_isCleared", 2}}, "hint999", {}, "closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearData();
        BootRoom();
        // Finishes rows 0 to 52 and leaves the last two of the 55 to the case. The case's own
        // values are set afterwards so that they win over the ones written here.
        if (c.id == "hint55" || c.id == "hint999") CompleteUpTo(53);
        for (auto& [k, v] : c.progress)
            Settings::Set(k, v);
        // Taken after the progress is set, so that only lines of the request itself are compared.
        size_t from = eng::Log::Get().Count();
        PressHint();
        EXPECT_EQ(HM().keyData.id, c.id);
        EXPECT_EQ(HM().strKey, c.id + "_isWatched");
        auto lines = RequestLines(from);
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines);
        }
        EXPECT_EQ(lines.back(), c.id + "_isWatched");
        if (c.id == "hint55") {
            // The search reads one key per row up to the last, so 55 reads plus the mark key make
            // 56 lines.
            EXPECT_EQ(lines.size(), 56u);
        }
        EXPECT_EQ(Showing(), c.showing);
        // The button sounds once in every case, even for hint999 where nothing opens.
        EXPECT_EQ(Played("ItemSelect"), 1u);
    }
}

TEST_F(HintTest, StoredMarkOpensTheHintWithoutNetworkAndWithoutAsking) {
    BootRoom({}, false);
    S().prefs().SetInt("hint1_isWatched", 1);
    PressHint();
    EXPECT_EQ(Showing(), "hint1 page 1: frame1");
    // One page: the close marker at once.
    EXPECT_EQ(Markers(), "close");
    // A stored mark bypasses the advertising altogether; the offline state plays no part once the
    // hint is unlocked.
    EXPECT_EQ(S().scriptedAds()->rewardedShows, 0);
}

TEST_F(HintTest, LockedHintWithoutNetworkShowsTheNoNetworkBoxAndStoresNothing) {
    BootRoom({}, false);
    PressHint();
    EXPECT_EQ(Showing(), "no-network");
    // Has is used instead of reading the value, so even a stored 0 would fail here.
    EXPECT_FALSE(S().prefs().Has("hint1_isWatched"));
    Tap("/HintManager/NoNetwork/Close");
    EXPECT_EQ(Showing(), "closed");
    EXPECT_EQ(Played("Arrow"), 1u);
}

TEST_F(HintTest, YesUnlocksAfterTheRewardOrAfterAFailedVideoButNotAfterAnEarlyClose) {
    using F = AdsScript::Fill;
    using E = AdsScript::RewardEnd;
    struct Case {
        const char* name;
        F fillAtStart, fillAtShow;
        E end;
        bool unlocked, interstitialAsked;
        const char* logged;
    };
    // Closing the video early is the one outcome that keeps the hint locked. Both failures unlock
    // it and also ask for an interstitial. In the "no video loaded" row the reward end has no
    // effect, because no video plays.
    const Case cases[] = {
        {"watched to the reward", F::Fill, F::Fill, E::Finish, true, false,
         "Video completed. Offer a reward to the player."},
        {"closed early", F::Fill, F::Fill, E::Close, false, false, nullptr},
        {"no video loaded", F::NoFill, F::NoFill, E::Finish, true, true, "Video failed to show."},
        {"video fails to open", F::Fill, F::FailOpen, E::Finish, true, true,
         "Video failed to show."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearData();
        BootRoom({c.fillAtStart, c.end});
        // The fill is changed after the boot, so loading and showing can end differently: in the
        // last row the video loads at the start and then fails to open.
        S().scriptedAds()->script.fill = c.fillAtShow;
        PressHint();
        ASSERT_EQ(Showing(), "question");
        Tap("/HintManager/AdMessageBox/YES");
        // The box closes with the tap itself, before the frames below deliver the outcome of the
        // video.
        EXPECT_FALSE(Active("/HintManager/AdMessageBox"));
        S().Frames(3);
        EXPECT_EQ(Showing(), c.unlocked ? "hint1 page 1: frame1" : "closed");
        EXPECT_EQ(S().prefs().GetInt("hint1_isWatched", 0), c.unlocked ? 1 : 0);
        // Either line proves that an interstitial was requested; whether one was ready does not
        // matter here.
        EXPECT_EQ(LogHas("Showing interstitial ad.") || LogHas("Interstitial ad is not ready yet."),
                  c.interstitialAsked);
        if (c.logged) {
            EXPECT_TRUE(LogHas(c.logged));
        }

        // The next request for the same hint opens it directly, or asks again.
        HM().PushClose();
        PressHint();
        EXPECT_EQ(Showing(), c.unlocked ? "hint1 page 1: frame1" : "question");
    }
}

TEST_F(HintTest, YesWithoutAnAdvertisingObjectOnlyHidesTheQuestion) {
    BootRoom();
    // Unlike a failed video, a missing ad object gives no unlock: the tap hides the box and stores
    // no mark.
    S().world().Destroy(*S().world().Find("AdManager"));
    S().Frames(1);
    PressHint();
    Tap("/HintManager/AdMessageBox/YES");
    S().Frames(2);
    EXPECT_EQ(Showing(), "closed");
    EXPECT_FALSE(S().prefs().Has("hint1_isWatched"));
}

TEST_F(HintTest, HintButtonDoesNothingWhileABoxOrTheWhiteOutShows) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::string showing;
    };
    const Case cases[] = {
        {"question box", [this] { PressHint(); }, "question"},
        {"no-network box",
         [this] {
             // The network is cut after the boot, which shows that its state is read when the
             // button is pressed.
             S().platform().network = false;
             PressHint();
         },
         "no-network"},
        {"hint screen",
         [this] {
             // Without the mark the press would open the question box instead of the hint screen.
             S().prefs().SetInt("hint1_isWatched", 1);
             PressHint();
         },
         "hint1 page 1: frame1"},
        {"white-out", [this] { S().world().FindPath("/WhiteOut")->SetActive(true); }, "closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearData();
        BootRoom();
        c.setUp();
        // The set-up may itself press the button and play a sound, so the comparison starts from
        // the count after it.
        size_t sounds = Sounds().size();
        size_t from = eng::Log::Get().Count();
        PressHint();
        EXPECT_EQ(Sounds().size(), sounds);
        // Not one progress key is read, so the press is dropped before the table search begins.
        EXPECT_TRUE(RequestLines(from).empty());
        EXPECT_EQ(Showing(), c.showing);
    }
}

TEST_F(HintTest, PagesTurnUntilTheLastAndReportBadPages) {
    BootRoom();
    // Finishing the first four rows and then setting isvBoard2 to 1 makes the fifth row current, a
    // hint with three pages.
    CompleteUpTo(4);
    Settings::Set("isvBoard2", 1);
    S().prefs().SetInt("hint5_isWatched", 1);
    PressHint();
    std::vector<std::string> seen{Showing() + " " + Markers()};
    // Two taps lead from page 1 to page 3, where the next marker gives way to the close marker.
    for (int i = 0; i < 2; ++i) {
        Tap("/HintManager/HintDetail/taptonext");
        seen.push_back(Showing() + " " + Markers());
    }
    // The marker is gone on the last page; a stray page turn still reaches the manager.
    S().world().SendMessage(S().world().Find("HintManager"), "ShowNextFrame");
    seen.push_back(Showing() + " " + Markers());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "hint5 page 1: frame1 next",
                        "hint5 page 2: frame2 next",
                        "hint5 page 3: frame3 close",
                        "hint5 page 4: next",
                    }));
    // Two taps and the stray message each play the sound; opening the first page does not.
    EXPECT_EQ(Played("Arrow"), 3u);
    // Code 001 reports a page number without a picture, here page 4, while 000 reports a child
    // whose name is not a page.
    EXPECT_TRUE(LogHas("Hint frame index error.001"));
    EXPECT_FALSE(LogHas("Hint frame index error.000"));

    // A child not named as a page is reported at every page change and stays hidden.
    Tap("/HintManager/HintDetail/Close");
    // Maho done and Can not done make the second row current. Progress set for later rows does not
    // matter, as the first current row wins.
    Settings::Set("Maho_isCleared", 1);
    Settings::Set("Can_isCleared", 0);
    S().prefs().SetInt("hint2_isWatched", 1);
    size_t from = eng::Log::Get().Count();
    PressHint();
    Tap("/HintManager/HintDetail/taptonext");
    EXPECT_EQ(Showing(), "hint2 page 2: frame2");
    size_t reported = 0;
    for (auto& l : eng::Log::Get().LinesFrom(from))
        if (l.text == "Hint frame index error.000") {
            EXPECT_EQ(l.level, eng::LogLevel::Error);
            ++reported;
        }
    // One report comes from opening page 1 and one from turning to page 2.
    EXPECT_EQ(reported, 2u);
}

TEST_F(HintTest, InventoryDetailBombAndNewGameCloseOrLockTheHints) {
    BootRoom();
    S().prefs().SetInt("hint1_isWatched", 1);
    PressHint();
    ASSERT_EQ(Showing(), "hint1 page 1: frame1");

    // Opening the item detail for the selected item closes the hint screen.
    game::ItemManager::ShowItem("KeyD1");
    // KeyD1 sits in slot 0, and Mag needs a selected item, so the slot is tapped first.
    Tap("/ItemManager/slots/slot0");
    Tap("/ItemManager/Mag");
    EXPECT_TRUE(Active("/ItemManager/ItemDetail"));
    EXPECT_EQ(Showing(), "closed");

    // A hint request closes the item detail.
    PressHint();
    // The two views exclude each other: whichever is opened last closes the other.
    EXPECT_FALSE(Active("/ItemManager/ItemDetail"));
    EXPECT_EQ(Showing(), "hint1 page 1: frame1");

    // The bomb's message closes silently.
    size_t sounds = Sounds().size();
    // The same message is sent by the inventory when Mag opens the item detail.
    S().world().SendMessage(S().world().Find("HintManager"), "CloseHint");
    EXPECT_EQ(Showing(), "closed");
    EXPECT_EQ(Sounds().size(), sounds);

    // A new game locks every hint again.
    Settings::Delete();
    // Deleting the settings removes both the progress and the marks, so hint1 is current again and
    // has to be unlocked anew.
    PressHint();
    EXPECT_EQ(Showing(), "question");
    EXPECT_FALSE(S().prefs().Has("hint1_isWatched"));
    Tap("/HintManager/AdMessageBox/NO");
    EXPECT_EQ(Showing(), "closed");
}

}  // namespace
