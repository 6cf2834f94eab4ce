// The transport a game's options name carries its web requests instead of the backend's own,
// so a test serves its replies and reaches no network.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/session.h"
#include "engine/net/web_transport.h"
#include "support/harness.h"

namespace {

// Answers every request at once with the test's own reply, and notes what was asked.
class ServedTransport : public eng::WebTransport {
  public:
    explicit ServedTransport(std::vector<std::string>& asked) : asked_(asked) {}
    int Begin(const Request& request, std::string&) override {
        asked_.push_back(request.url);
        pending_.push_back(next_);
        return next_++;
    }
    void Poll(const Done& done) override {
        std::vector<int> ended;
        ended.swap(pending_);
        for (int id : ended) {
            Reply r;
            r.status = 200;
            r.body = "served";
            done(id, std::move(r));
        }
    }
    bool Arrived(int) const override { return false; }
    long StatusSoFar(int) const override { return 0; }
    void End(int) override {}
    bool Wait(double) override { return true; }

  private:
    std::vector<std::string>& asked_;
    std::vector<int> pending_;
    int next_ = 1;
};

class BackendTest : public testsupport::GameTest {};

TEST_F(BackendTest, TheOptionsTransportCarriesTheGamesRequests) {
    std::vector<std::string> asked;
    options_.contentDir = testsupport::Fixture("core");
    options_.dataDir = dataDir_;
    options_.transport = [&asked] { return std::make_unique<ServedTransport>(asked); };
    app::Session s(options_);
    s.Start("main");
    eng::WebRequestPtr r = s.web().PostForm("http://rank.test/count", {{"a", "1"}});
    s.Frames(1);
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "served");
    EXPECT_EQ(asked, std::vector<std::string>{"http://rank.test/count"});
}

}  // namespace
