// One game at a time on a data folder: a second one, in this process or another, is refused
// before it writes anything, and the folder is free again once the first has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/session.h"
#include "engine/prefs/pref_store.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Listing(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

class DataFolderLock : public testsupport::GameTest {};

TEST_F(DataFolderLock, ASecondGameOnTheSameFolderIsRefusedAndWritesNothing) {
    Boot("core");
    Tap("/FrameManager/Main/N/ToW");
    ASSERT_TRUE(S().Flush());
    // Leftovers a second game would otherwise tidy or move aside.
    std::ofstream(dataDir_ / "prefs.tmp") << "half a save";
    std::ofstream(dataDir_ / "prefs.bak") << "damaged";
    const auto before = Listing(dataDir_);

    EXPECT_THROW(app::Session second(options_), std::runtime_error);
    EXPECT_EQ(Listing(dataDir_), before);

    std::string out;
    const int code =
        testsupport::RunReplayText("core", "start main\nexpect view W\n", out, dataDir_);
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("in use by another game"), std::string::npos) << out;
    EXPECT_NE(out.find(dataDir_.string()), std::string::npos) << out;
    EXPECT_EQ(Listing(dataDir_), before);

    // Once the first game has ended the folder is free.
    session_.reset();
    EXPECT_EQ(testsupport::RunReplayText("core", "start main\nexpect view W\n", out, dataDir_), 0)
        << out;
}

}  // namespace
