// What WebClient decides the same way whichever transport carries its requests (libcurl on the
// desktop, fetch in the browser): what it hands the transport, how it reads a reply, and when a
// transfer is given up and dropped.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/net/web_client.h"
#include "engine/net/web_transport.h"

namespace {

// Puts WebClient on a fake transport, so its own decisions can be tested without a network. The
// fake records what it is asked to do in a Seen and takes the replies to deliver from it; the
// fixture owns that Seen, because the client owns the transport. A test starts a request, places a
// reply under the request's id, polls the client, and then checks both the request and what
// reached the transport. Ids count from 1 in the order of successful Begin calls.
struct Seen {
    std::vector<eng::WebTransport::Request> begun;
    // The form text copied during Begin, or "(get)" for a request without a form; the index
    // matches begun.
    std::vector<std::string> forms;
    // Ids the client has let go of through End, whether they completed, timed out or were
    // cancelled.
    std::set<int> ended;
    std::map<int, eng::WebTransport::Reply> replies;  // handed over at the next poll
    // Ids whose bytes are all in although no reply has been handed over yet, as during a decode.
    std::set<int> arrived;
    long statusSoFar = 0;
    std::string refuse;  // Begin fails with this
};

class FakeTransport : public eng::WebTransport {
  public:
    explicit FakeTransport(Seen& seen) : seen_(seen) {}
    int Begin(const Request& q, std::string& error) override {
        // Failure is reported as id 0 with a reason, and nothing is recorded, so begun holds just
        // the requests that started.
        if (!seen_.refuse.empty()) {
            error = seen_.refuse;
            return 0;
        }
        seen_.begun.push_back(q);
        seen_.forms.push_back(q.form ? *q.form : "(get)");
        // The size after the push is the id, so the first request gets 1 and 0 stays free to mean
        // failure.
        return static_cast<int>(seen_.begun.size());
    }
    void Poll(const Done& done) override {
        // The replies are moved out before the callbacks run, so each is delivered once and the
        // loop does not depend on the shared map. The clear is there because a moved-from map has
        // no guaranteed content.
        auto replies = std::move(seen_.replies);
        seen_.replies.clear();
        for (auto& [id, r] : replies)
            done(id, std::move(r));
    }
    bool Arrived(int id) const override { return seen_.arrived.count(id) > 0; }
    long StatusSoFar(int) const override { return seen_.statusSoFar; }
    void End(int id) override { seen_.ended.insert(id); }
    bool Wait(double) override { return false; }

  private:
    Seen& seen_;
};

class WebTransportTest : public ::testing::Test {
  protected:
    // Declared before client_, whose transport holds a reference to it, so it is built first and
    // destroyed last.
    Seen seen_;
    double now_ = 0;
    bool reachable_ = true;
    eng::WebClient client_{std::make_unique<FakeTransport>(seen_), [this] { return now_; },
                           [this] { return reachable_; }};
};

TEST_F(WebTransportTest, TheTransportIsGivenTheCapsTheFormAndThePictureLimit) {
    client_.PostForm("https://example.com/rank", {{"a b", "1&2"}});
    client_.GetPicture("https://example.com/banner.png", 10, {320, 100});
    // Both requests reach the transport within the calls themselves; no poll has run yet.
    ASSERT_EQ(seen_.begun.size(), 2u);
    EXPECT_EQ(seen_.begun[0].url, "https://example.com/rank");
    // The client picks the cap by the kind of request: 64 KiB for a form post, 2 MiB for a
    // picture.
    EXPECT_EQ(seen_.begun[0].cap, 64u * 1024);
    EXPECT_FALSE(seen_.begun[0].picture);
    EXPECT_EQ(seen_.forms[0], "a+b=1%262");
    EXPECT_EQ(seen_.begun[1].cap, 2u * 1024 * 1024);
    EXPECT_TRUE(seen_.begun[1].picture);
    EXPECT_EQ(seen_.begun[1].limit.width, 320);
    EXPECT_EQ(seen_.begun[1].limit.height, 100);
    EXPECT_EQ(seen_.forms[1], "(get)");
}

TEST_F(WebTransportTest, RepliesAreReadTheSameWhateverCarriedThem) {
    auto picture = [] {
        // Makes a new picture on each call, since the reply takes ownership of it. Two pixels of
        // four bytes give the 8 bytes assigned.
        auto p = std::make_unique<eng::Picture>();
        p->width = 2;
        p->height = 1;
        p->rgba.assign(8, 255);
        return p;
    };
    // The columns up to the first pictureError build the transport's reply; the want columns are
    // what the request must show after the poll.
    struct Case {
        const char* name;
        bool picture;
        long status;
        std::string body, error;
        bool decoded;
        bool hasPicture;
        std::string pictureError;
        // what the game sees
        std::string wantError, wantText, wantPictureError;
        bool wantPicture;
    } cases[] = {
        {"text", false, 200, "57", "", false, false, "", "", "57", "", false},
        {"text, 204", false, 204, "", "", false, false, "", "", "", "", false},
        {"text, 404", false, 404, "no such page", "", false, false, "", "HTTP 404", "", "HTTP 404",
         false},
        {"text, redirect left over", false, 302, "", "", false, false, "", "HTTP 302", "",
         "HTTP 302", false},
        {"text over its cap", false, 0, "", "reply larger than 65536 bytes", false, false, "",
         "reply larger than 65536 bytes", "", "reply larger than 65536 bytes", false},
        {"picture", true, 200, "", "", true, true, "", "", "", "", true},
        {"picture that does not decode", true, 200, "", "", true, false, "not a PNG picture", "",
         "", "not a PNG picture", false},
        {"picture, 500", true, 500, "oops", "", false, false, "", "HTTP 500", "", "HTTP 500",
         false},
        {"picture, no connection", true, 0, "", "Could not connect", false, false, "",
         "Could not connect", "", "Could not connect", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = c.picture ? client_.GetPicture("https://example.com/b.png", 10)
                           : client_.PostForm("https://example.com/rank", {});
        // The request just started is the newest one begun, so the count is its id.
        int id = static_cast<int>(seen_.begun.size());
        eng::WebTransport::Reply reply;
        reply.status = c.status;
        reply.body = c.body;
        reply.error = c.error;
        reply.decoded = c.decoded;
        if (c.hasPicture) reply.picture = picture();
        reply.pictureError = c.pictureError;
        seen_.replies[id] = std::move(reply);
        EXPECT_FALSE(r->isDone()) << "only a poll completes";
        client_.Poll();
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->responseCode(), c.status);
        EXPECT_EQ(r->error(), c.wantError);
        // A body is exposed only on success: "no such page" with 404 and "oops" with 500 both
        // leave the text empty.
        EXPECT_EQ(r->text(), c.wantText);
        if (c.picture) {
            EXPECT_EQ(r->picture() != nullptr, c.wantPicture);
            EXPECT_EQ(r->pictureError(), c.wantPictureError);
            EXPECT_FALSE(r->decodedOnPollingThread()) << "the transport's decode is used";
        }
        EXPECT_TRUE(seen_.ended.count(id)) << "the ended transfer is dropped";
        EXPECT_EQ(client_.Running(), 0u);
    }
}

TEST_F(WebTransportTest, ATransferIsGivenUpAndDroppedOnlyWhenItShouldBe) {
    // Timed out on the game clock, with the status received so far, and dropped (the browser's
    // fetch is aborted, libcurl's handle let go).
    auto late = client_.PostForm("https://example.com/rank", {}, 5);
    seen_.statusSoFar = 200;
    // The request began at 0 with a limit of 5: at 4.9 it is neither finished nor ended, at 5 it
    // is both.
    now_ = 4.9;
    client_.Poll();
    EXPECT_FALSE(late->isDone());
    EXPECT_TRUE(seen_.ended.empty());
    now_ = 5;
    client_.Poll();
    ASSERT_TRUE(late->isDone());
    EXPECT_EQ(late->error(), "timed out after 5 seconds");
    EXPECT_EQ(late->responseCode(), 200);
    EXPECT_EQ(seen_.ended, std::set<int>{1});

    // A picture whose bytes are all in, still decoding, is not timed out; it completes once
    // the transport hands it over.
    auto decoding = client_.GetPicture("https://example.com/b.png", 5);
    // This is the second request begun, hence id 2. It started at 5 with a limit of 5, so at 60
    // only its arrived mark keeps it from timing out.
    seen_.arrived.insert(2);
    now_ = 60;
    client_.Poll();
    EXPECT_FALSE(decoding->isDone());
    // With the mark gone the clock is still far past the limit, so the next poll also shows that a
    // delivered reply wins over the time-out.
    seen_.arrived.clear();
    eng::WebTransport::Reply done;
    done.status = 200;
    done.decoded = true;
    done.pictureError = "not a PNG picture";
    seen_.replies[2] = std::move(done);
    client_.Poll();
    ASSERT_TRUE(decoding->isDone());
    // A failed decode is not a transfer error; it is kept apart in pictureError().
    EXPECT_EQ(decoding->error(), "");

    // Nobody holds the request: cancelled at the next poll.
    client_.PostForm("https://example.com/rank", {});
    EXPECT_EQ(client_.Running(), 1u);
    client_.Poll();
    EXPECT_EQ(client_.Running(), 0u);
    EXPECT_TRUE(seen_.ended.count(3));

    // A transfer the transport cannot start, or one without a network, fails at the next
    // poll with why, and nothing is handed to the transport for it.
    size_t begun = seen_.begun.size();
    // The refusal is set only around this call, so its reason has to be kept by the client until
    // the poll reports it.
    seen_.refuse = "web requests are not available";
    auto refused = client_.PostForm("https://example.com/rank", {});
    seen_.refuse.clear();
    // Set after the first request was refused; that one must still report its own reason, not the
    // missing network.
    reachable_ = false;
    auto offline = client_.GetPicture("https://example.com/b.png", 5);
    EXPECT_EQ(seen_.begun.size(), begun);
    EXPECT_FALSE(refused->isDone());
    client_.Poll();
    EXPECT_EQ(refused->error(), "web requests are not available");
    EXPECT_EQ(offline->error(), "network is not reachable");
    EXPECT_EQ(offline->pictureError(), "network is not reachable");
    EXPECT_EQ(client_.Running(), 0u);
}

}  // namespace
