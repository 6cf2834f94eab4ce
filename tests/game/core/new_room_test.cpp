// A room from new-room names itself in its window title and its shares, in both languages,
// with the name its game file gives, and nothing of the shipped game's.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/new_room.h"
#include "app/session.h"
#include "engine/scene/world.h"
#include "game/menus/sns_manager.h"
#include "support/harness.h"

namespace {

using nlohmann::json;

// Each test gets a room of its own: SetUp has app::NewRoom build one in a temp folder from the
// shipped content, so a test may rewrite its game.json without touching the source tree.
class NewRoomGame : public testsupport::GameTest {
  protected:
    std::filesystem::path work_, room_;
    void SetUp() override {
        GameTest::SetUp();
        work_ = testsupport::MakeTempDir();
        room_ = work_ / "lantern";
        std::ostringstream out, err;
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a room that
        // was not made.
        ASSERT_EQ(app::NewRoom(std::filesystem::path(MOTHLIGHT_SOURCE_DIR) / "content",
                               {room_, "Lantern Room", "ランタンの部屋"}, out, err),
                  0)
            << err.str();
    }
    void TearDown() override {
        GameTest::TearDown();
        std::filesystem::remove_all(work_);
    }
    app::Session& Start(const std::string& scene, const std::string& lang) {
        return BootContent(room_, scene, lang);
    }
};

TEST_F(NewRoomGame, RenamedInItsGameFileItsTitleAndSharesCarryTheNewNameOnly) {
    for (const char* lang : {"en", "ja"}) {
        app::Session& s = Start("title", lang);
        EXPECT_EQ(s.platform().title,
                  std::string(lang) == "ja" ? "ランタンの部屋" : "Lantern Room");
    }

    json g;
    // Both streams are temporaries that close at the end of their statement: the file is closed
    // before it is rewritten, and fully written before the next Start reads it.
    std::ifstream(room_ / "game.json") >> g;
    g["name"] = {{"en", "Glass Attic"}, {"ja", "ガラスの屋根裏"}};
    std::ofstream(room_ / "game.json") << g.dump(1);

    // The shipped game's names and handle, and the name the room was made with.
    const char* others[] = {"MOTHLIGHT", "モスライト", "Amber Mill", "琥珀",
                            "quillfen",  "Lantern",    "ランタン"};
    for (const char* lang : {"en", "ja"}) {
        bool ja = std::string(lang) == "ja";
        std::string name = ja ? "ガラスの屋根裏" : "Glass Attic";
        ClearData();
        app::Session& s = Start("title", lang);
        EXPECT_EQ(s.platform().title, name);
        s.world().SendMessage(s.Resolve("/SNSManager"), "OnIntroduceClick");
        std::vector<std::string> said;
        // The texts are copied out because Start boots again below; from then on the test asks S()
        // for the session instead of using s.
        for (const auto& share : s.platform().shares)
            said.push_back(share.text);
        Start("ed", lang);
        S().world().SendMessage(S().Resolve("/SNSManager"), "OnShareClick", 3);
        for (const auto& share : S().platform().shares)
            said.push_back(share.text);
        // One share comes from the title and one from the ending. Without this count, an empty
        // list would pass the loop below unchecked.
        ASSERT_EQ(said.size(), 2u) << lang;
        for (const std::string& text : said) {
            EXPECT_NE(text.find(name), std::string::npos) << lang << ": " << text;
            // These are substring searches, so "Lantern" also catches the full earlier name
            // "Lantern Room".
            for (const char* other : others)
                EXPECT_EQ(text.find(other), std::string::npos) << lang << ": " << text;
        }
    }
}

}  // namespace
