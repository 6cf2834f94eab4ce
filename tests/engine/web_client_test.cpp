// The engine's web layer: URL escaping and form encoding, polled requests against the test
// server with their size caps, time-outs, reachability and cancelling, and pictures made into
// sprites.
#include <gtest/gtest.h>

#include "engine/net/url_escape.h"
#include "engine/net/web_client.h"
#include "engine/render/picture.h"
#include "engine/scene/world.h"
#include "game/menus/escape_server.h"

namespace {

TEST(UrlEscape, EscapesEveryListedCharacterControlBytesAndUtf8) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {" ", "+"},
        {"@&;:<>=?'/", "%40%26%3b%3a%3c%3e%3d%3f%27%2f"},
        {"\\!#%+$,{}|", "%5c%21%23%25%2b%24%2c%7b%7d%7c"},
        {"^[]\"`", "%5e%5b%5d%22%60"},
        {"\t\n\r\x1f\x7f", "%09%0a%0d%1f%7f"},
        {"AZaz09-_.~*()", "AZaz09-_.~*()"},
        {"é", "%c3%a9"},
        {"\u3000？！【", "%e3%80%80%ef%bc%9f%ef%bc%81%e3%80%90"},
        {"No.57 #MOTHLIGHT", "No.57+%23MOTHLIGHT"},
        {"", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(eng::EscapeURL(c.in), c.out) << c.in;
    EXPECT_EQ(eng::EscapeURL(std::string("a\0b", 3)), "a%00b");
}

TEST(UrlEscape, FormKeepsTheFieldOrderAndEscapesNamesAndValues) {
    EXPECT_EQ(
        eng::WebClient::EncodeForm({{"app", "lanternK4"}, {"process", "out_num"}, {"update", "1"}}),
        "app=lanternK4&process=out_num&update=1");
    EXPECT_EQ(eng::WebClient::EncodeForm({{"a b", "c&d=e"}, {"z", ""}}), "a+b=c%26d%3de&z=");
}

class WebClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        server_ = menustest::EscapeServer::Get(&why);
        if (!server_) GTEST_SKIP() << "test server unavailable: " << why;
        server_->Reset();
    }
    std::string RankUrl() const { return server_->base() + "/getclearno.php"; }
    menustest::EscapeServer* server_ = nullptr;
    double now_ = 0;
    bool reachable_ = true;
    eng::WebClient client_{[this] { return now_; }, [this] { return reachable_; }};
};

TEST_F(WebClientTest, TextRepliesAreCappedAt64KiB) {
    struct Case {
        const char* size;
        const char* error;
    };
    for (auto c : {Case{"65536", ""}, Case{"65537", "reply larger than 65536 bytes"}}) {
        server_->Reply("rank", {{"size", c.size}});
        auto r = client_.PostForm(RankUrl(), {{"a", "1"}});
        ASSERT_TRUE(client_.WaitAll(5.0));
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), c.error) << c.size;
        EXPECT_EQ(r->text().size(), c.error[0] ? 0u : 65536u) << c.size;
    }
}

TEST_F(WebClientTest, PictureRepliesAreCappedAt2MiB) {
    struct Case {
        const char* size;
        const char* error;
    };
    for (auto c : {Case{"2097152", ""}, Case{"2097153", "reply larger than 2097152 bytes"}}) {
        server_->Reply("banner", {{"size", c.size}});
        auto r = client_.GetPicture(server_->base() + "/app/mybanner.png", 10.0);
        ASSERT_TRUE(client_.WaitAll(10.0));
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), c.error) << c.size;
        EXPECT_EQ(r->picture(), nullptr) << c.size;
    }
}

TEST_F(WebClientTest, CompletionsArriveOnlyThroughPoll) {
    server_->Reply("rank", {{"body", "57"}});
    auto r = client_.PostForm(RankUrl(), {});
    EXPECT_FALSE(r->isDone());
    ASSERT_TRUE(client_.WaitAll(5.0));
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "57");
}

TEST_F(WebClientTest, TimeOutCountsOnTheGivenClock) {
    server_->Reply("banner", {{"delay", "30"}});
    auto r = client_.GetPicture(server_->base() + "/app/mybanner.png", 10.0);
    now_ = 9.9;
    client_.Poll();
    EXPECT_FALSE(r->isDone());
    now_ = 10.0;
    client_.Poll();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "timed out after 10 seconds");
    EXPECT_EQ(r->picture(), nullptr);
    EXPECT_EQ(client_.Running(), 0u);
}

TEST_F(WebClientTest, UnreachableNetworkFailsAtThePollWithoutSending) {
    reachable_ = false;
    auto r = client_.PostForm(RankUrl(), {});
    EXPECT_FALSE(r->isDone());
    client_.Poll();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "network is not reachable");
    EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(WebClientTest, DroppingTheLastReferenceCancelsTheTransfer) {
    server_->Reply("rank", {{"delay", "5"}});
    client_.PostForm(RankUrl(), {});
    EXPECT_EQ(client_.Running(), 1u);
    client_.Poll();
    EXPECT_EQ(client_.Running(), 0u);
}

TEST_F(WebClientTest, OnlyWebAddressesAreFetched) {
    auto r = client_.GetPicture("file:///etc/passwd", 10.0);
    ASSERT_TRUE(client_.WaitAll(5.0));
    EXPECT_NE(r->error(), "");
    EXPECT_EQ(r->text(), "");
}

TEST_F(WebClientTest, DownloadedPictureDecodesAndBrokenOnesSayWhy) {
    server_->Reply("banner", {{"png", "5x3"}});
    auto good = client_.GetPicture(server_->base() + "/app/mybanner.png", 10.0);
    ASSERT_TRUE(client_.WaitAll(5.0));
    ASSERT_NE(good->picture(), nullptr) << good->pictureError();
    EXPECT_EQ(good->picture()->width, 5);
    EXPECT_EQ(good->picture()->height, 3);
    EXPECT_FALSE(good->decodedOnPollingThread()) << "a decode never holds a frame";

    // A picture over the caller's limit is refused before its pixels are decoded.
    auto wide = client_.GetPicture(server_->base() + "/app/mybanner.png", 10.0, {4, 4});
    ASSERT_TRUE(client_.WaitAll(5.0));
    EXPECT_EQ(wide->error(), "");
    EXPECT_EQ(wide->picture(), nullptr);
    EXPECT_EQ(wide->pictureError(), "PNG picture of 5 x 3 pixels is not accepted (at most 4 x 4)");
    EXPECT_FALSE(wide->decodedOnPollingThread());

    server_->Reply("banner", {{"broken", "1"}});
    auto broken = client_.GetPicture(server_->base() + "/app/mybanner.png", 10.0);
    ASSERT_TRUE(client_.WaitAll(5.0));
    EXPECT_EQ(broken->error(), "");
    EXPECT_EQ(broken->picture(), nullptr);
    EXPECT_NE(broken->pictureError(), "");
}

TEST(Picture, HugeOrForeignPicturesAreRefusedBeforeDecoding) {
    std::string error;
    // A PNG header that claims 100000 x 100000 pixels.
    const unsigned char header[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                    0,    13,  'I',  'H',  'D',  'R',  0,    1,    0x86, 0xa0,
                                    0,    1,   0x86, 0xa0, 8,    6,    0,    0,    0};
    std::string huge(reinterpret_cast<const char*>(header), sizeof header);
    EXPECT_FALSE(eng::DecodePng(huge, error));
    EXPECT_NE(error.find("not accepted"), std::string::npos) << error;
    EXPECT_FALSE(eng::DecodePng("GIF89a....................", error));
    EXPECT_EQ(error, "not a PNG picture");
    EXPECT_FALSE(eng::DecodePng("", error));
}

TEST(Picture, SpriteIsCutFromTheBottomLeftAndReplacesTheOwnersPreviousOne) {
    eng::Services none;
    eng::World world(none);  // a fresh world starts without run-time sprites
    // 2 x 2, rows from the top: A B / C D.
    eng::Picture pic{2, 2, {'A', 0, 0, 1, 'B', 0, 0, 1, 'C', 0, 0, 1, 'D', 0, 0, 1}};
    auto first = eng::MakeSprite(pic, {0, 0, 1, 1}, {0.5f, 0.5f}, "/Banner");
    ASSERT_TRUE(first);
    EXPECT_EQ(eng::FindRuntimeSprite(*first)->picture.rgba[0], 'C');
    auto second = eng::MakeSprite(pic, {1, 1, 1, 1}, {0.5f, 0.5f}, "/Banner");
    ASSERT_TRUE(second);
    EXPECT_EQ(eng::FindRuntimeSprite(*second)->picture.rgba[0], 'B');
    EXPECT_EQ(eng::FindRuntimeSprite(*first), nullptr);
    EXPECT_NE(*first, *second);
    EXPECT_FALSE(eng::MakeSprite(pic, {1, 0, 2, 1}, {0.5f, 0.5f}, "/Banner"));
    EXPECT_FALSE(eng::MakeSprite(pic, {0, 0, 0, 1}, {0.5f, 0.5f}, "/Banner"));
}

}  // namespace
