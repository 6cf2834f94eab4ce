// The soak's check of a saved game tells consistent saves of the room from lost, doubled,
// half-done and damaged ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/prefs/pref_store.h"
#include "support/harness.h"

namespace {

using Value = std::variant<int32_t, std::string>;

// One save to judge: the preferences written before the room starts, each a number or a text.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, Value>> saved;
    // Empty: the check holds; otherwise a text of the problem it reports.
    std::string problem;
};

// Items holds six slots parted by five commas and counted from 0, so ",,,,,Memo1" puts Memo1 into
// its own slot 5 and "Memo1,,,,," into slot 0. An item whose isv key is 0 has left the room and
// must be in a slot or used up. A save that does not set the key still has the item in the room,
// which makes ItemInRoomAndSlot a doubled item. A used key may not be held any longer, but
// ScrewDriver may stay after its screws.
const std::vector<Case> kCases = {
    {"NewGame", {}, ""},
    {"KeyUsedInItsLock", {{"isvKeyD1", 0}, {"D1_isUnlocked", 1}}, ""},
    {"EitherEyeInEitherSocket",
     {{"isvEye1", 0}, {"isvEye2", 0}, {"issEye1", 1}, {"Items", std::string(",Eye1,,,,")}},
     ""},
    {"BoardPieceInItsSocket", {{"isvBoard1", 0}, {"Board_Num0", 1}}, ""},
    {"ToolKeptAfterItsScrews",
     {{"isvScrewDriver", 0},
      {"Screw_isAllDetached", 1},
      {"Items", std::string(",ScrewDriver,,,,")}},
     ""},
    {"ItemInRoomAndSlot", {{"Items", std::string(",,,,,Memo1")}}, "Memo1 is both in the room"},
    {"ItemLost", {{"isvMemo1", 0}}, "Memo1 is neither in the room nor in a slot"},
    {"LockOpenedKeyKept",
     {{"isvKeyD1", 0}, {"D1_isUnlocked", 1}, {"Items", std::string("KeyD1,,,,,")}},
     "the lock D1_isUnlocked is done, but KeyD1 is still held"},
    {"ToolHiddenWithoutItsScrews", {{"isvBaar", 0}}, "Baar is neither in the room"},
    {"ItemOutsideItsSlot",
     {{"isvMemo1", 0}, {"Items", std::string("Memo1,,,,,")}},
     "not its own slot 5"},
    {"UnknownItem", {{"Items", std::string("Ghost,,,,,")}}, "names Ghost, which is no item"},
    {"ShortInventory", {{"Items", std::string(",,")}}, "not six slots"},
    {"UnknownView", {{"CurrentFrame", std::string("Nowhere")}}, "the saved view \"Nowhere\""},
    {"SavedGameMissingKeys", {{"isSaved", 1}}, "lacks the progress key"},
};

class SavedStateTest : public ::testing::TestWithParam<Case> {};

TEST_P(SavedStateTest, CheckReportsWhatIsWrong) {
    const Case& c = GetParam();
    auto dir = testsupport::MakeTempDir();
    {
        // The store lives in its own block, so it is flushed and gone before the replay opens the
        // same directory.
        eng::PrefStore prefs(dir);
        for (auto& [key, value] : c.saved) {
            if (auto* i = std::get_if<int32_t>(&value))
                prefs.SetInt(key, *i);
            else
                prefs.SetString(key, std::get<std::string>(value));
        }
        ASSERT_TRUE(prefs.FlushNow());
    }
    std::string out;
    int code =
        testsupport::RunReplayText("../../content", "start main\nexpect saved-state\n", out, dir);
    // The checks below need just the exit code and the output, so the directory can go first.
    std::filesystem::remove_all(dir);
    if (c.problem.empty()) {
        EXPECT_EQ(code, 0) << out;
        // Asks for the check's own line as well, since code 0 alone would not show that the check
        // reported anything.
        EXPECT_NE(out.find("saved-state: "), std::string::npos) << out;
    } else {
        EXPECT_EQ(code, 1) << out;
        EXPECT_NE(out.find(c.problem), std::string::npos) << out;
    }
}

// The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Room, SavedStateTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A kill never leaves a damaged file; one that is there was set aside and is reported.
TEST(SavedStateDamage, DamagedFileIsReported) {
    auto dir = testsupport::MakeTempDir();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the replay reads it.
    std::ofstream(dir / "prefs.dat") << "MLPF not a save";
    std::string out;
    int code =
        testsupport::RunReplayText("../../content", "start main\nexpect saved-state\n", out, dir);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(code, 1) << out;
    // The match ends at the dash, so whatever follows it in the file name is left open.
    EXPECT_NE(out.find("a damaged save set aside: prefs.dat.damaged-"), std::string::npos) << out;
}

}  // namespace
