// The content read again while the game runs (F5 and the watch call Host::Reload), one view
// opened directly (--view and the replay's `view`), and the watch that notices changed files.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

#include "app/content_watch.h"
#include "game/core/settings.h"
#include "support/harness.h"
#include "support/temp_folder.h"

using game::Settings;

namespace {

class ReloadTest : public testsupport::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        std::filesystem::copy(testsupport::Fixture("core"), content_.Path(),
                              std::filesystem::copy_options::recursive);
    }
    app::Session& BootCopy() { return Boot(content_.Path().string()); }
    std::filesystem::path Scene() const { return content_.Path() / "scenes" / "main.json"; }
    // The room's file with `from` replaced by `to` (the text must be there).
    void Edit(const std::string& from, const std::string& to) {
        // Only the first match is replaced, so `from` has to be long enough to single out the
        // intended place.
        std::string text = testsupport::ReadBytes(Scene());
        size_t at = text.find(from);
        // A failed ASSERT leaves only Edit, not the test that called it; the test goes on with the
        // file unchanged.
        ASSERT_NE(at, std::string::npos) << from;
        testsupport::WriteBytes(Scene(), text.replace(at, from.size(), to));
    }
    // Every preference as text, to see that nothing saved changed.
    std::map<std::string, std::string> Saved() {
        std::map<std::string, std::string> out;
        for (const std::string& k : S().prefs().Keys()) {
            auto i = S().prefs().FindInt(k);
            // Strings are quoted so that types stay apart: the integer 1 becomes 1, while the
            // string "1" becomes "1" with its quotes.
            out[k] = i ? std::to_string(*i) : "\"" + S().prefs().GetString(k, "") + "\"";
        }
        return out;
    }

    testsupport::TempFolder content_;
};

// The first view of the W wall, inserted before the wall's own objects.
constexpr const char* kWallW = R"("name": "W",
              "children": [)";
// Begins with the same text as kWallW, and its trailing comma relies on the wall already having a
// child after it. The line breaks and indentation must match main.json exactly, or Edit finds
// nothing.
constexpr const char* kWallWWithNewObject = R"("name": "W",
              "children": [
                {"name": "Fresh"},)";

TEST_F(ReloadTest, AChangedSceneIsReadAgainKeepingTheViewAndTheProgressInMemory) {
    struct Case {
        const char* how;
        std::function<void()> go;
        std::vector<std::string> view;
    };
    const Case cases[] = {
        {"a wall reached by a tap", [this] { Tap("/FrameManager/Main/N/ToW"); }, {"W"}},
        {"an ending view, which the room does not remember",
         [this] { ASSERT_EQ(S().OpenView("Ending1"), ""); },
         {"Ending1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        BootCopy();
        c.go();
        ASSERT_EQ(Views(), c.view);
        // Progress that is in memory only: no save ran since it was set.
        Settings::Set("D1_isUnlocked", 1);
        // Neither key may show up in the preferences through the reload, yet both must still read
        // 1 after it. That tells progress carried over in memory from progress saved and loaded
        // again.
        Settings::Set(Settings::kMemoryOnlyKey, 1);
        S().Flush();
        const auto saved = Saved();
        // Kept only to compare addresses; the reload replaces the tree, so it must not be
        // dereferenced afterwards.
        eng::GameObject* oldN = S().world().FindPath("/FrameManager/Main/N");
        Edit(kWallW, kWallWWithNewObject);

        EXPECT_EQ(S().Reload(), "");
        EXPECT_NE(S().world().FindPath("/FrameManager/Main/W/Fresh"), nullptr)
            << "the changed file is what runs";
        EXPECT_NE(S().world().FindPath("/FrameManager/Main/N"), oldN) << "built anew";
        EXPECT_EQ(Views(), c.view);
        EXPECT_EQ(Settings::Get("D1_isUnlocked"), 1);
        EXPECT_EQ(Settings::Get(Settings::kMemoryOnlyKey), 1);
        // The new scene gets two frames and a flush before the second snapshot, so a write it
        // makes just after loading is caught too.
        S().Frames(2);
        S().Flush();
        EXPECT_EQ(Saved(), saved) << "the reload saves nothing";
        EXPECT_TRUE(LogHas("Reload: scene main read again"));
        // The game plays on from there: the tap reaches the new tree.
        if (c.view == std::vector<std::string>{"W"}) {
            Tap("/FrameManager/Main/W/ToN");
            EXPECT_EQ(Views(), (std::vector<std::string>{"N"}));
        }
        // Takes Fresh out again. Otherwise the next case would boot with it already there, and
        // finding it after the reload would prove nothing.
        Edit(kWallWWithNewObject, kWallW);
        ClearData();
    }
}

// Here no file is edited: all four views are opened in turn in one session, and each must come
// back after Reload with the same preferences and no new errors.
TEST_F(ReloadTest, TheShippedRoomReloadsWhereThePlayerIsAndSavesNothing) {
    Boot("../../content");
    for (const char* view : {"Cabinet", "ReizoUPanel", "BombPanel", "E"}) {
        SCOPED_TRACE(view);
        ASSERT_EQ(S().OpenView(view), "");
        S().Frames(3);
        S().Flush();
        // Taken after the view has run three frames, so what opening it writes belongs to the
        // baseline and only the reload's own writes can differ.
        const auto saved = Saved();
        const size_t errors = Errors();
        EXPECT_EQ(S().Reload(), "");
        EXPECT_EQ(Views(), std::vector<std::string>{view});
        S().Frames(3);
        S().Flush();
        // A panel saves as it closes; what the reload made it write is taken back.
        EXPECT_EQ(Saved(), saved);
        EXPECT_EQ(Errors(), errors);
    }
}

TEST_F(ReloadTest, AChangeThatDoesNotLoadKeepsTheRunningSceneUntilItIsFixed) {
    struct Case {
        const char* how;
        const char* from;
        const char* to;
        const char* said;
    };
    // The cases break at different depths: the text does not parse, a component type is unknown, a
    // path leads nowhere. Each error must contain `said`, the word that leads the author to the
    // mistake.
    const Case cases[] = {
        {"a file that is no JSON", kWallW, R"("name": "W", "children": [[[)", "main.json"},
        {"a component type that does not exist", R"("type": "FrameManager")",
         R"("type": "FrameManagr")", "FrameManagr"},
        {"a reference that does not resolve", R"("/FrameManager/Main/W")",
         R"("/FrameManager/Main/Nowhere")", "Nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        BootCopy();
        Tap("/FrameManager/Main/N/ToW");
        Settings::Set("D1_isUnlocked", 1);
        // This pointer must stay equal after the failed reload, the opposite of oldN in the test
        // above: it shows that nothing was rebuilt.
        eng::GameObject* wall = S().world().FindPath("/FrameManager/Main/W");
        const std::string original = testsupport::ReadBytes(Scene());
        Edit(c.from, c.to);

        std::string error = S().Reload();
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_TRUE(LogHas("Reload: the scene main does not load, so the running one stays"));
        EXPECT_EQ(S().world().FindPath("/FrameManager/Main/W"), wall) << "the same objects run";
        EXPECT_EQ(Views(), (std::vector<std::string>{"W"}));
        EXPECT_EQ(Settings::Get("D1_isUnlocked"), 1);
        Tap("/FrameManager/Main/W/ToN");
        EXPECT_EQ(Views(), (std::vector<std::string>{"N"})) << "and it plays on";

        // The author fixes the file and it is read.
        testsupport::WriteBytes(Scene(), original);
        // The tap above moved the player from W to N, so N is the view this reload has to keep.
        EXPECT_EQ(S().Reload(), "");
        EXPECT_NE(S().world().FindPath("/FrameManager/Main/N"), nullptr);
        EXPECT_EQ(Views(), (std::vector<std::string>{"N"}));
        ClearData();
    }
}

TEST_F(ReloadTest, AViewTheChangedFileNoLongerHasOpensWhereTheRoomStarts) {
    BootCopy();
    ASSERT_EQ(S().OpenView("Ending1"), "");
    // Renamed, with the moves that lead to it.
    std::string text = testsupport::ReadBytes(Scene());
    // Replaces every occurrence, because a reference left pointing at the old name would make the
    // reload fail instead of falling back. The loop ends since "Finale1" does not contain
    // "Ending1"; both are 7 characters long.
    for (size_t at; (at = text.find("Ending1")) != std::string::npos;)
        text.replace(at, 7, "Finale1");
    testsupport::WriteBytes(Scene(), text);
    EXPECT_EQ(S().Reload(), "");
    EXPECT_TRUE(LogHas("has no view \"Ending1\" any more"));
    EXPECT_EQ(Views(), (std::vector<std::string>{"N"}));
}

TEST_F(ReloadTest, OneViewOpensDirectlyOrTheErrorNamesTheViewsSpelledLikeIt) {
    Boot("core");
    struct Case {
        std::string name;
        std::string error;  // empty: it opens
    };
    // The order matters: a refused name must leave the view of the case before it, so "desk" and
    // the names after it are all checked against Ending1 still being open.
    const Case cases[] = {
        {"Desk", ""},
        {"Ending1", ""},
        {"desk", "no view \"desk\" in scene main; close names: Desk"},
        {"Safe", "no view \"Safe\" in scene main; close names: SafeOpen, SafePanel"},
        {"Wx", "no view \"Wx\" in scene main; close names: W, E, N"},
        {"Greenhouse",
         "no view \"Greenhouse\" in scene main; no view is named like it (mothlight map draws "
         "them all)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> before = Views();
        EXPECT_EQ(S().OpenView(c.name), c.error);
        EXPECT_EQ(Views(), c.error.empty() ? std::vector<std::string>{c.name} : before);
    }
    // Opened as a move opens it: a wall's view is remembered for the next start.
    ASSERT_EQ(S().OpenView("Desk"), "");
    // The loop ended on Ending1, so Desk is opened again first to make this preference the result
    // of the move just made.
    EXPECT_EQ(S().prefs().GetString("CurrentFrame", ""), "Desk");
}

TEST_F(ReloadTest, TheCommandLineAndTheReplayOpenOneView) {
    std::string out;
    // The separate process is given this fixture's own data folder, which lets the Boot below find
    // what that process saved. The single quotes keep paths with spaces in one piece for the
    // shell.
    std::string play = testsupport::Binary() + " --headless --frames 2 --server " +
                       testsupport::kNoServer + " --content '" +
                       testsupport::Fixture("core").string() + "' --data-dir '" +
                       dataDir_.string() + "'";
    EXPECT_EQ(testsupport::RunCommand(play + " --view Desk", out), 0) << out;
    // The room opened there, so a new start finds it remembered.
    Boot("core");
    EXPECT_EQ(Views(), (std::vector<std::string>{"Desk"}));
    // Closes the session in this process before another game process is started on the same data
    // folder.
    session_.reset();

    EXPECT_EQ(testsupport::RunCommand(play + " --view Dsk", out), 2) << out;
    EXPECT_NE(out.find("mothlight: --view Dsk: no view \"Dsk\" in scene main; close names: Desk"),
              std::string::npos)
        << out;

    EXPECT_EQ(testsupport::RunReplayText("core",
                                         "start main\nview SafePanel\nexpect view SafePanel\n"
                                         "view Ending2\nexpect view Ending2\nview Dsk\n",
                                         out),
              2)
        << out;
    EXPECT_NE(out.find("test.replay:6: view: no view \"Dsk\" in scene main; close names: Desk"),
              std::string::npos)
        << out;
}

TEST(ContentWatch, ReportsASettledChangeOnce) {
    testsupport::TempFolder dir;
    std::filesystem::create_directories(dir.Path() / "scenes");
    testsupport::WriteBytes(dir / "scenes/main.json", "{}");
    // Built after the first file is written, so that file belongs to the starting state and the
    // first look reports nothing.
    app::ContentWatch watch(dir.Path());
    EXPECT_FALSE(watch.Changed()) << "nothing changed";
    struct Case {
        const char* how;
        std::function<void()> change;
    };
    // The cases build on each other: the ed.json that one adds is the file the next removes.
    const Case cases[] = {
        {"a file written", [&] { testsupport::WriteBytes(dir / "scenes/main.json", "{ }"); }},
        {"a file added", [&] { testsupport::WriteBytes(dir / "scenes/ed.json", "{}"); }},
        {"a file removed", [&] { std::filesystem::remove(dir / "scenes/ed.json"); }},
        {"a file touched",
         [&] {
             auto file = dir / "scenes/main.json";
             // Moves the time 2 s on from the file's own stamp, so the change shows however coarse
             // the file system's clock is, with the contents left as they were.
             std::filesystem::last_write_time(
                 file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.change();
        EXPECT_FALSE(watch.Changed()) << "the first look sees it moving";
        EXPECT_TRUE(watch.Changed()) << "the next finds it still";
        EXPECT_FALSE(watch.Changed()) << "reported once";
    }
    // A save in two writes, one per look, is reported once it is whole.
    testsupport::WriteBytes(dir / "scenes/main.json", "");
    // Three looks: the first sees the file emptied, the second sees it grown to 15 bytes and so
    // still moving, and the third finds it unchanged and reports. Reporting at the first would
    // hand a reload an empty file.
    EXPECT_FALSE(watch.Changed());
    testsupport::WriteBytes(dir / "scenes/main.json", "{\"objects\": []}");
    EXPECT_FALSE(watch.Changed());
    EXPECT_TRUE(watch.Changed());
}

}  // namespace
