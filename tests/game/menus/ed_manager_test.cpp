// The ending asks the test server for the escape rank and shows it, in the player's language,
// only when the answer came before the controls; every failed or unusable answer means no rank.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/menus/ed_manager.h"
#include "game/menus/escape_server.h"

namespace {

// The tests load the ed scene, whose start sends the rank request, and steer two events against
// each other: the reply, awaited with Settle, and the controls, brought up by the ShowGUI message.
// A test that wants a certain reply therefore sets it on the server before Boot. The outcome is
// read from the rank line, the shared text, the log and the manager's no, which is -1 while there
// is no rank. The text below is what the rank line holds in the scene until a rank replaces it.
constexpr const char* kSceneText = "Thank you for playing";

class Ending : public menustest::ServerTest {
  protected:
    // Looks the manager up on each call, so it stays right after another Boot or scene load; the
    // ed scene must be the one loaded.
    game::edManager& Ed() { return *S().Resolve("/EdManager")->GetComponent<game::edManager>(); }
    std::string RankLine() { return S().Resolve("/Ed/No")->GetComponent<eng::Text>()->text; }
    void ShowGUI() { S().world().SendMessage(S().Resolve("/EdManager"), "ShowGUI"); }
    // Presses share and returns the newest shared text. Each call is a real press, so it adds a
    // share and a button sound.
    std::string ShareText() {
        S().world().SendMessage(S().Resolve("/EdManager"), "OnShareClick");
        auto& shares = S().platform().shares;
        return shares.empty() ? "(no share)" : shares.back().text;
    }
};

TEST_F(Ending, RankThatArrivesBeforeTheControlsIsShownInThePlayersLanguage) {
    struct Case {
        const char* lang;
        const char* line;
    };
    for (auto c : {Case{"en", "You are No.57."}, Case{"ja", "あなたは57番目の脱出成功者です"}}) {
        server_->Reply("rank", {{"body", "57"}});
        Boot("menus", "ed", c.lang);
        EXPECT_TRUE(Active("/White")) << c.lang;
        EXPECT_FALSE(Active("/Ed")) << c.lang;
        Settle();
        EXPECT_TRUE(LogHas("get no. success.")) << c.lang;
        EXPECT_EQ(Ed().no, 57) << c.lang;
        ShowGUI();
        EXPECT_FALSE(Active("/White")) << c.lang;
        EXPECT_TRUE(Active("/Ed")) << c.lang;
        EXPECT_EQ(RankLine(), c.line) << c.lang;
        ClearData();
    }
}

TEST_F(Ending, ServerReceivesOneFormPostWithTheThreeFieldsInOrder) {
    Boot("menus", "ed");
    Settle();
    auto sent = server_->Requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].path, "/getclearno.php");
    EXPECT_EQ(sent[0].contentType, "application/x-www-form-urlencoded");
    // Comparing the body as one string pins the order of the fields as well as their values, and
    // leaves no room for an extra one.
    EXPECT_EQ(sent[0].body, "app=lanternK4&process=out_num&update=1");
}

TEST_F(Ending, ControlsShownBeforeTheReplyKeepTheScenesLineButShareTheLateRank) {
    server_->Reply("rank", {{"body", "57"}, {"delay", "0.3"}});
    Boot("menus", "ed");
    // The reply is still 0.3 seconds away, so the controls come up without a rank. When it arrives
    // it sets the number but leaves the line alone; the share text is made at the press and so
    // carries No.57.
    ShowGUI();
    Settle();
    EXPECT_TRUE(LogHas("get no. success."));
    EXPECT_EQ(RankLine(), kSceneText);
    EXPECT_EQ(ShareText(),
              " APP [Room Escape The Amber Mill]  I escaped from the locked room. No.57 "
              "#RoomEscape @quillfen ");
}

TEST_F(Ending, FailedOrUnusableRepliesMeanNoRank) {
    struct Case {
        const char* what;
        std::vector<eng::FormField> reply;
        const char* logged;
    };
    // The log line separates a request that failed from an answer that is no rank. A 500 counts as
    // failed even with a usable 57 in its body, and 2147483648 is one more than a signed 32-bit
    // integer can hold.
    const Case cases[] = {
        {"server error", {{"status", "500"}, {"body", "57"}}, "get no. error."},
        {"not found", {{"status", "404"}}, "get no. error."},
        {"oversized body", {{"size", "70000"}}, "get no. error."},
        {"garbage", {{"body", "<html>oops</html>"}}, "get no. reply is not a rank"},
        {"number then garbage", {{"body", "57abc"}}, "get no. reply is not a rank"},
        {"empty body", {{"body", ""}}, "get no. reply is not a rank"},
        {"zero", {{"body", "0"}}, "get no. reply is not a rank"},
        {"negative", {{"body", "-1"}}, "get no. reply is not a rank"},
        {"past 32 bits", {{"body", "2147483648"}}, "get no. reply is not a rank"},
    };
    for (auto& c : cases) {
        server_->Reset();
        server_->Reply("rank", c.reply);
        Boot("menus", "ed");
        Settle();
        EXPECT_TRUE(LogHas(c.logged)) << c.what;
        EXPECT_FALSE(LogHas("get no. success.")) << c.what;
        EXPECT_EQ(Ed().no, -1) << c.what;
        ShowGUI();
        EXPECT_EQ(RankLine(), kSceneText) << c.what;
        // Without a rank the whole "No.57 " part drops out, rather than showing -1.
        EXPECT_EQ(ShareText(),
                  " APP [Room Escape The Amber Mill]  I escaped from the locked room. "
                  "#RoomEscape @quillfen ")
            << c.what;
        ClearData();
    }
}

// Blanks and the line end around the digits are tolerated, so " 1234\r\n" gives 1234, while other
// text after them, as in 57abc above, spoils the reply.
TEST_F(Ending, RankWithBlanksAroundItIsAccepted) {
    server_->Reply("rank", {{"body", " 1234\r\n"}});
    Boot("menus", "ed");
    Settle();
    EXPECT_EQ(Ed().no, 1234);
}

TEST_F(Ending, NoServerOrNoNetworkIsARequestError) {
    options_.server = "http://127.0.0.1:1";  // nothing listens there
    Boot("menus", "ed");
    Settle();
    EXPECT_TRUE(LogHas("get no. error."));
    EXPECT_EQ(Ed().no, -1);

    options_.server = server_->base();
    Boot("menus", "title");
    // The title is booted first because the network has to be off before the ed scene loads and
    // sends its request. The server is up this time, so its empty request list shows that nothing
    // went out.
    S().platform().network = false;
    S().world().LoadScene("ed");
    S().Frames(2);
    Settle();
    EXPECT_TRUE(LogHas("get no. error."));
    EXPECT_EQ(Ed().no, -1);
    EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(Ending, LeavingTheEndingReleasesTheRequestInFlight) {
    server_->Reply("rank", {{"delay", "2"}});
    Boot("menus", "ed");
    S().Frames(2);
    // Makes sure the request is really under way, held by the two-second delay; otherwise the zero
    // after the scene change would prove nothing.
    ASSERT_EQ(S().web().Running(), 1u);
    S().world().LoadScene("title");
    S().Frames(2);
    EXPECT_EQ(S().web().Running(), 0u);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(Ending, BackKeyAdvertisesCoversAndReturnsToTheTitleLater) {
    Boot("menus", "ed", "en", "android");
    Settle();
    ShowGUI();
    S().BackKey();
    EXPECT_TRUE(Active("/Nowloading"));
    EXPECT_EQ(Sounds().back(), "Button");
    EXPECT_TRUE(LogHas("MessageSink AdManager got ShowInterstitial"));
    // The two waits bracket the delay: after 0.15 seconds the ending is still there, and by 0.2
    // seconds the title has taken over.
    S().Wait(0.15);
    EXPECT_EQ(S().world().sceneName(), "ed");
    S().Wait(0.05);
    EXPECT_EQ(S().world().sceneName(), "title");
}

TEST_F(Ending, MissingReceiversSkipOnlyTheirMessage) {
    Boot("menus", "ed");
    Settle();
    ShowGUI();
    // With both receivers gone, sharing has nobody to pass the text on and the advert is skipped,
    // but the button sounds, the loading cover and the return to the title must still happen.
    S().world().Destroy(*S().Resolve("/AdManager"));
    S().world().Destroy(*S().Resolve("/SNSManager"));
    S().Frames(1);
    auto* ed = S().Resolve("/EdManager");
    S().world().SendMessage(ed, "OnShareClick");
    S().world().SendMessage(ed, "OnBackToTitleClick");
    EXPECT_TRUE(S().platform().shares.empty());
    EXPECT_TRUE(Active("/Nowloading"));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Button", "Button"}));
    S().Wait(0.2);
    EXPECT_EQ(S().world().sceneName(), "title");
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(Ending, LinksOpenTheAppListAndTheReviewPage) {
    // A market link opens only where a store app takes it; elsewhere the review is the
    // store's web page.
    struct Case {
        std::string platform, review;
    } cases[] = {
        {"android", "market://details?id=com.mothlight.lantern"},
        {"desktop", "https://play.google.com/store/apps/details?id=com.mothlight.lantern"},
        {"ios", "https://play.google.com/store/apps/details?id=com.mothlight.lantern"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.platform);
        ClearData();
        Boot("menus", "ed", "en", c.platform);
        Settle();
        ShowGUI();
        auto* ed = S().Resolve("/EdManager");
        S().world().SendMessage(ed, "OnMoreAppClick");
        S().world().SendMessage(ed, "OnReviewClick");
        // The whole list is compared, so each press opens exactly one address, in the order of the
        // presses.
        EXPECT_EQ(S().platform().openedUrls,
                  (std::vector<std::string>{"https://play.google.com/store/apps/dev?id=mothlight",
                                            c.review}));
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"Button", "Button"}));
    }
}

}  // namespace
