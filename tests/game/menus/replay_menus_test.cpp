// The replay commands of the menus drive the test server and check what the ending shows.
#include <gtest/gtest.h>

#include "game/menus/escape_server.h"

namespace {

// Each test hands a script of replay commands to a child process, which plays the game against the
// test server and checks as it goes. The test then judges the run by its exit code and, where that
// matters, by the printed output or by the requests the server recorded. SetUp resets the shared
// server first, so a reply set in one test does not carry over to the next.
class MenusReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        // A failed launch is remembered by Get, so the remaining tests skip at once with the same
        // reason instead of trying again.
        server_ = menustest::EscapeServer::Get(&why);
        if (!server_) GTEST_SKIP() << "test server unavailable: " << why;
        server_->Reset();
    }
    // Not owned: the static in Get keeps the server alive for the following tests.
    menustest::EscapeServer* server_ = nullptr;
};

// The ending is started three times in one run, against a good rank, a status of 500 and a body
// that is no number. Each time the reply is set before the start, and one frame runs after the
// wait so that the ending sees the answer before the log is checked.
TEST_F(MenusReplay, ServerCommandsSetTheRankReply) {
    std::string out;
    int rc = menustest::RunReplayWithServer("menus", R"(
server rank 57
lang ja
start ed
expect text /Ed/No "Thank you for playing"
server wait
frames 1
expect log "get no. success."
server status 500
start ed
server wait
frames 1
expect log "get no. error."
server body "fifty-seven"
start ed
server wait
frames 1
expect log "get no. reply is not a rank: \"fifty-seven\""
)",
                                            server_->base(), out);
    EXPECT_EQ(rc, 0) << out;
    // One request for each of the three starts. The server is not part of the replay process, so
    // its record can still be read after that process has ended.
    EXPECT_EQ(server_->Requests().size(), 3u);
}

// The rank 57 from the server has to reach both the text on the screen and the shared message.
TEST_F(MenusReplay, EndingPlayedByTapsShowsSharesAndLeaves) {
    std::string out;
    int rc = menustest::RunReplayWithServer("menus", R"(
server rank 57
lang ja
start ed
server wait
frames 1
expect log "get no. success."
tap /White
expect text /Ed/No "あなたは57番目の脱出成功者です"
tap /Ed/Share
expect share "アプリ【脱出ゲーム 琥珀の水車小屋】　謎の部屋から57番目に無事脱出しました！ #脱出ゲーム @quillfen " "https://mothlight.example.jp/i/"
tap /Ed/Review
expect url "https://play.google.com/store/apps/details?id=com.mothlight.lantern"
tap /Ed/BackToTitle
expect active /Nowloading
expect message AdManager ShowInterstitial
wait 0.2
expect scene title
)",
                                            server_->base(), out);
    EXPECT_EQ(rc, 0) << out;
}

// The how-to screen is opened twice: from its own button it has no Start, from New Game it has
// one, which leads to the room.
TEST_F(MenusReplay, TitlePlayedByTapsSharesOpensLinksAndStartsAGame) {
    std::string out;
    // The phone's back key, which the information screen takes as its back button.
    int rc = menustest::RunReplayWithServer("menus", R"(
platform android
start
expect active /Title/NewGame
expect inactive /Title/Continue
expect inactive /Title/ArrowL
tap /Title/Share
expect share " APP [Room Escape The Amber Mill]  Enjoy play together!! #RoomEscape @quillfen " "https://mothlight.example.jp/ien"
tap /Title/MoreApp
expect url "https://play.google.com/store/apps/dev?id=mothlight"
tap /Title/Infomation
tap /Info/Vexlo
expect url "https://vexlo.example.net/"
key back
expect active /Title
tap /Title/HowTo
expect inactive /HowTo/Start
tap /HowTo/Back
tap /Title/NewGame
tap /HowTo/Start
expect active /Nowloading
wait 0.2
expect scene main
)",
                                            server_->base(), out);
    EXPECT_EQ(rc, 0) << out;
}

TEST_F(MenusReplay, ASecondStartSeesItsOwnLinksAndShares) {
    std::string out;
    std::string game = R"(
tap /Title/Share
expect share " APP [Room Escape The Amber Mill]  Enjoy play together!! #RoomEscape @quillfen " "https://mothlight.example.jp/ien"
tap /Title/MoreApp
expect url "https://play.google.com/store/apps/dev?id=mothlight"
)";
    // The same checks run after each start, so the second round must find its own share and link.
    int rc = menustest::RunReplayWithServer("menus", "start\n" + game + "start\n" + game,
                                            server_->base(), out);
    EXPECT_EQ(rc, 0) << out;
}

TEST_F(MenusReplay, FailedChecksNameWhatWasFound) {
    struct Case {
        const char* script;
        const char* says;
    };
    // These scripts only start the ending and tap nothing, so no URL has been opened and nothing
    // shared when the check runs.
    const Case cases[] = {
        {"start ed\nexpect text /Ed/No \"You are No.1.\"\n",
         "expected the text \"You are No.1.\" at /Ed/No, found \"Thank you for playing\""},
        {"start ed\nexpect url \"https://example.com/\"\n", "found no URL opened"},
        {"start ed\nexpect share \"hello\"\n", "found no share"},
        {"start ed\nexpect text /Nowhere \"x\"\n", "found no such object"},
    };
    for (auto& c : cases) {
        std::string out;
        // Exactly 1 is required, so a run that ends with another code fails the case even if the
        // text matches.
        EXPECT_EQ(menustest::RunReplayWithServer("menus", c.script, server_->base(), out), 1)
            << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
