// The browser tests' bridge: replay lines run against a game someone else steps; checks read
// as the desktop replay's, and every click comes back as a screen point that reaches its
// object when the page delivers it through its own picking.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/web_bridge.h"
#include "engine/render/draw_order.h"
#include "support/harness.h"

namespace {

using nlohmann::json;

// A game as the page runs it: devices of its own (a screen that is not the design picture's
// shape, so the letterbox counts), stepped by its owner, clicks through the window's picking.
class WebBridgeTest : public testsupport::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        options_.contentDir = testsupport::Fixture("core");
        options_.dataDir = dataDir_;
        options_.lang = "en";
        session_ = std::make_unique<app::Session>(options_);
        session_->platform().screenWidth = 900;
        session_->platform().screenHeight = 1000;
        session_->Start("main");
        bridge_ = std::make_unique<app::WebBridge>(*session_);
    }
    void TearDown() override {
        bridge_.reset();
        GameTest::TearDown();
    }
    json Line(const std::string& text, size_t line = 7) {
        std::string out = bridge_->Call(
            "line", json{{"file", "web.replay"}, {"line", line}, {"text", text}}.dump());
        return json::parse(out);
    }
    // What the page does with a pointer answer: the halves of a click at that pixel, then the
    // frames it asks for.
    void Deliver(const json& r) {
        eng::Vec2 px{r["x"].get<float>(), r["y"].get<float>()};
        auto at = eng::ScreenToWorldPoint(S().world(), px);
        ASSERT_TRUE(at) << r.dump();
        std::string kind = r["pointer"];
        if (kind != "release") S().world().PointerDown(*at);
        if (kind != "press") S().world().PointerUp(*at);
        S().Frames(r["frames"].get<int>());
    }
    std::unique_ptr<app::WebBridge> bridge_;
};

TEST_F(WebBridgeTest, ATapComesBackAsAPointThatReachesItsObjectAndTheChecksSeeIt) {
    json r = Line("tap /FrameManager/Main/N/ToE");
    ASSERT_EQ(r["code"], 0) << r.dump();
    EXPECT_EQ(r["pointer"], "tap");
    EXPECT_EQ(r["screen"], json::array({900, 1000}));
    // Nothing happened yet: the page makes the click.
    EXPECT_EQ(Views(), std::vector<std::string>{"N"});
    Deliver(r);
    EXPECT_EQ(Views(), std::vector<std::string>{"E"});
    // The mixer played the move sound, and the check sees it.
    ASSERT_FALSE(S().mixer().plays.empty());
    for (const char* check : {"expect view E", "expect sound Move", "expect pref CurrentFrame E"})
        EXPECT_EQ(Line(check)["code"], 0) << check;
    // The two halves of a click, each delivered on its own.
    json press = Line("press /FrameManager/Main/E/ToN");
    ASSERT_EQ(press["pointer"], "press");
    Deliver(press);
    EXPECT_EQ(Views(), std::vector<std::string>{"E"});
    json release = Line("release /FrameManager/Main/E/ToN");
    ASSERT_EQ(release["pointer"], "release");
    Deliver(release);
    EXPECT_EQ(Views(), std::vector<std::string>{"N"});
}

TEST_F(WebBridgeTest, EachLineTellsThePageWhatIsLeftToDoOrFailsAsTheDesktopReplayDoes) {
    struct Case {
        const char* line;
        json want;  // the answer's fields that must hold
        const char* message;
    };
    const Case cases[] = {
        {"# a comment", {{"code", 0}}, nullptr},
        {"expect view N", {{"code", 0}}, nullptr},
        {"wait 0.5", {{"code", 0}, {"frames", 30}}, nullptr},
        {"frames 4", {{"code", 0}, {"frames", 4}}, nullptr},
        {"key back", {{"code", 0}, {"key", "back"}, {"frames", 1}}, nullptr},
        {"server rank 57", {{"code", 0}, {"driver", {"server", "rank", "57"}}}, nullptr},
        {"server body \"a b\"", {{"code", 0}, {"driver", {"server", "body", "a b"}}}, nullptr},
        {"restart", {{"code", 0}, {"driver", {"restart"}}}, nullptr},
        {"start", {{"code", 0}, {"driver", {"start"}}}, nullptr},
        {"server wait", {{"code", 0}, {"settle", true}}, nullptr},
        {"expect view E", {{"code", 1}}, "web.replay:7: expected view E, found view N"},
        {"expect progress NoKey 0", {{"code", 1}}, "web.replay:7: expected NoKey = 0"},
        {"tap /FrameManager/Main/E/ToN", {{"code", 1}}, "is not active in the hierarchy"},
        {"tap /Nowhere", {{"code", 1}}, "no object at /Nowhere"},
        {"click 2000 10", {{"code", 1}}, "outside the 1080 x 1920 picture"},
        {"jump", {{"code", 2}}, "web.replay:7: unknown command \"jump\""},
        {"wait soon", {{"code", 2}}, "wait: not a number of seconds"},
        {"expect log \"open", {{"code", 2}}, "web.replay:7: a quoted text is not closed"},
        {"lang ja", {{"code", 2}}, "keeps the lang it was opened with"},
    };
    for (auto& c : cases) {
        json r = Line(c.line);
        for (auto& [key, value] : c.want.items())
            EXPECT_EQ(r[key], value) << c.line << ": " << r.dump();
        if (c.message) {
            EXPECT_NE(r.value("message", "").find(c.message), std::string::npos)
                << c.line << ": " << r.dump();
        }
    }
    // None of them moved the game.
    EXPECT_EQ(Views(), std::vector<std::string>{"N"});
}

TEST_F(WebBridgeTest, ADesignPixelClickAndTheOtherCallsAnswerForTheLiveGame) {
    eng::Vec2 centre = eng::DesignToScreen(S().world(), {540, 960});
    json r = Line("click 540 960");
    ASSERT_EQ(r["code"], 0) << r.dump();
    EXPECT_FLOAT_EQ(r["x"].get<float>(), centre.x);
    EXPECT_FLOAT_EQ(r["y"].get<float>(), centre.y);

    json state = json::parse(bridge_->Call("state", ""));
    EXPECT_EQ(state["scene"], "main");
    EXPECT_EQ(state["views"], json::array({"N"}));
    EXPECT_EQ(bridge_->Call("running", ""), "0");
    for (auto [name, text] :
         {std::pair{"line", "not json"}, std::pair{"line", "{}"}, std::pair{"poke", ""}})
        EXPECT_EQ(json::parse(bridge_->Call(name, text))["code"], 2) << name << " " << text;
}

// A script run inside the page: its clicks and waits are made on the game at once, as the
// headless replay makes them; it stops at a line only the driver can carry out, and goes on
// from the line after it.
TEST_F(WebBridgeTest, AScriptRunInsideThePageMakesItsOwnClicksAndStopsForTheDriver) {
    const std::string script =
        "expect view N\ntap /FrameManager/Main/N/ToE\nserver rank 3\nwait 0.5\n"
        "expect view E\nexpect sound Move\nexpect view N\n";
    auto run = [&](size_t from) {
        return json::parse(bridge_->Call(
            "run", json{{"file", "in-page.replay"}, {"text", script}, {"from", from}}.dump()));
    };
    uint64_t frame = S().world().FrameCount();
    json r = run(1);
    EXPECT_EQ(r["driver"], json::array({"server", "rank", "3"})) << r.dump();
    EXPECT_EQ(r["next"], 4);
    EXPECT_EQ(Views(), std::vector<std::string>{"E"});
    r = run(4);
    EXPECT_EQ(r["code"], 1) << r.dump();
    EXPECT_EQ(r["message"], "in-page.replay:7: expected view N, found view E");
    // The tap's frame and the wait's 30.
    EXPECT_EQ(S().world().FrameCount() - frame, 31u);
    EXPECT_EQ(run(8), json({{"code", 0}, {"done", true}}));
}

}  // namespace
