// The engine's web layer: URL escaping and form encoding, polled requests against the test
// server with their size caps, time-outs, reachability and cancelling, frames that a name
// lookup never holds, headless runs that look up no name, and pictures made into sprites.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/backend/headless/headless_transport.h"
#include "engine/net/url_escape.h"
#include "engine/net/web_client.h"
#include "engine/net/web_transport.h"
#include "engine/render/picture.h"
#include "engine/scene/world.h"
#include "game/menus/escape_server.h"

namespace {

// Name lookups that never answer. libcurl's resolver thread asks the C library's getaddrinfo;
// the one below, defined in the test binary, is found first. A name under ".hang.invalid"
// waits until the test lets it go (with an answer of "try again"); every other name goes to
// the C library's own lookup.
struct Lookups {
    // Guards generation. The two counters below are atomic because tests read them without taking
    // it.
    std::mutex mutex;
    std::condition_variable released;
    // A waiting lookup remembers the value it saw and leaves once it differs, so a release frees
    // only the lookups already waiting; one that starts afterwards hangs again.
    int generation = 0;
    // Counts every call, also those passed on to the C library, so an unchanged value proves that
    // no lookup went through here at all.
    std::atomic<int> asked{0};
    std::atomic<int> hanging{0};
};

// A function-local static is built on the first call and its initialization is thread-safe, so
// whichever thread looks up a name first finds it ready.
Lookups& TheLookups() {
    static Lookups lookups;
    return lookups;
}

// The name must be longer than the suffix: "rank.hang.invalid" has 17 characters against 13, so
// the comparison starts at 4, while ".hang.invalid" alone does not hang. A null node, which
// getaddrinfo permits, counts as an empty name.
bool Hangs(const char* node) {
    static const std::string kSuffix = ".hang.invalid";
    std::string name = node ? node : "";
    return name.size() > kSuffix.size() &&
           name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

}  // namespace

// C linkage gives this definition the symbol name that callers of the library function are bound
// to. It runs on whatever thread does the lookup, hence the locking.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** res) {
    Lookups& l = TheLookups();
    ++l.asked;
    if (Hangs(node)) {
        std::unique_lock lock(l.mutex);
        // Read under the same lock that a release takes to raise it, so no release can slip in
        // between this read and the wait.
        int generation = l.generation;
        ++l.hanging;
        // Bounded, so that a test that fails on the way leaves no thread behind for long.
        l.released.wait_for(lock, std::chrono::seconds(30),
                            [&] { return l.generation != generation; });
        // wait_for holds the mutex again when it returns, whether it was released or its 30
        // seconds ran out; both ways end in the same answer.
        --l.hanging;
        return EAI_AGAIN;
    }
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    // RTLD_NEXT searches the libraries after the one making the call. Calling getaddrinfo by name
    // here would call this function again without end.
    static auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real ? real(node, service, hints, res) : EAI_FAIL;
}

namespace {

// Lets every hanging lookup go when the test ends.
struct ReleaseLookups {
    // Declare it before the client in a test: locals are destroyed in reverse order, so the
    // lookups are still hanging while the client goes away. It also runs when a failed ASSERT
    // leaves the test early.
    ~ReleaseLookups() {
        Lookups& l = TheLookups();
        std::lock_guard lock(l.mutex);
        // Changed under the lock, or a waiter could check the old value, miss the notification and
        // sleep on until its time limit.
        ++l.generation;
        l.released.notify_all();
    }
};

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
    // A space becomes a plus sign, and other escapes use lower-case hex digits. Text beyond ASCII
    // is escaped byte by byte: the two UTF-8 bytes of "é" give "%c3%a9".
    for (auto& c : cases)
        EXPECT_EQ(eng::EscapeURL(c.in), c.out) << c.in;
    // The length is given because a string built from the bare literal would end at the zero byte
    // and test only "a".
    EXPECT_EQ(eng::EscapeURL(std::string("a\0b", 3)), "a%00b");
}

TEST(UrlEscape, FormKeepsTheFieldOrderAndEscapesNamesAndValues) {
    EXPECT_EQ(
        eng::WebClient::EncodeForm({{"app", "lanternK4"}, {"process", "out_num"}, {"update", "1"}}),
        "app=lanternK4&process=out_num&update=1");
    // The "&" and "=" inside a value must be escaped, or the receiver would split it into further
    // fields. An empty value still keeps its name and the equals sign.
    EXPECT_EQ(eng::WebClient::EncodeForm({{"a b", "c&d=e"}, {"z", ""}}), "a+b=c%26d%3de&z=");
}

class WebClientTest : public ::testing::Test {
  protected:
    // GTEST_SKIP returns from SetUp and the test body is then not run, so the tests can use
    // server_ without checking it for null.
    void SetUp() override {
        std::string why;
        server_ = menustest::EscapeServer::Get(&why);
        if (!server_) GTEST_SKIP() << "test server unavailable: " << why;
        server_->Reset();
    }
    std::string RankUrl() const { return server_->base() + "/getclearno.php"; }
    menustest::EscapeServer* server_ = nullptr;
    // The client's clock. It stands still unless a test moves it, so slow real time cannot cause a
    // time-out here.
    double now_ = 0;
    bool reachable_ = true;
    // Declared last, so it is destroyed first: its two callbacks read now_ and reachable_ through
    // this object.
    eng::WebClient client_{eng::MakeWebTransport(), [this] { return now_; },
                           [this] { return reachable_; }};
};

TEST_F(WebClientTest, TextRepliesAreCappedAt64KiB) {
    struct Case {
        const char* size;
        const char* error;
    };
    // The cap is inclusive: 64 * 1024 = 65536 bytes pass, and one byte more fails the request.
    for (auto c : {Case{"65536", ""}, Case{"65537", "reply larger than 65536 bytes"}}) {
        server_->Reply("rank", {{"size", c.size}});
        auto r = client_.PostForm(RankUrl(), {{"a", "1"}});
        ASSERT_TRUE(client_.WaitAll(5.0));
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), c.error) << c.size;
        // c.error[0] is the terminating zero for an empty message, so a success expects the full
        // body and a failure expects no text at all, not a truncated one.
        EXPECT_EQ(r->text().size(), c.error[0] ? 0u : 65536u) << c.size;
    }
}

TEST_F(WebClientTest, PictureRepliesAreCappedAt2MiB) {
    struct Case {
        const char* size;
        const char* error;
    };
    // 2 * 1024 * 1024 = 2097152 bytes is the largest body let through; the next size up is
    // refused.
    for (auto c : {Case{"2097152", ""}, Case{"2097153", "reply larger than 2097152 bytes"}}) {
        server_->Reply("banner", {{"size", c.size}});
        auto r = client_.GetPicture(server_->base() + "/app/mybanner.png", 10.0);
        ASSERT_TRUE(client_.WaitAll(10.0));
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->error(), c.error) << c.size;
        // Neither case is expected to yield a picture, so only error() tells whether the cap was
        // hit.
        EXPECT_EQ(r->picture(), nullptr) << c.size;
    }
}

TEST_F(WebClientTest, CompletionsArriveOnlyThroughPoll) {
    server_->Reply("rank", {{"body", "57"}});
    auto r = client_.PostForm(RankUrl(), {});
    // Nothing has polled yet, so the request is still open however quickly the server answers.
    EXPECT_FALSE(r->isDone());
    ASSERT_TRUE(client_.WaitAll(5.0));
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(), "57");
}

// The server would answer after 30 while the client's limit is 10, and only now_ moves. At 9.9 the
// request is still open; at exactly 10.0 the poll ends it, so the limit itself already counts as
// too late.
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
    // A timed-out request no longer counts as running, although the server has not answered.
    EXPECT_EQ(client_.Running(), 0u);
}

TEST_F(WebClientTest, UnreachableNetworkFailsAtThePollWithoutSending) {
    reachable_ = false;
    auto r = client_.PostForm(RankUrl(), {});
    // PostForm itself does not report the failure. The caller gets a pending request and learns of
    // it at the next poll, like any other outcome.
    EXPECT_FALSE(r->isDone());
    client_.Poll();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "network is not reachable");
    EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(WebClientTest, DroppingTheLastReferenceCancelsTheTransfer) {
    server_->Reply("rank", {{"delay", "5"}});
    // The returned pointer is discarded, so the last outside reference is gone at the end of this
    // statement. The transfer still counts as running until the next poll notices that and drops
    // it.
    client_.PostForm(RankUrl(), {});
    EXPECT_EQ(client_.Running(), 1u);
    client_.Poll();
    EXPECT_EQ(client_.Running(), 0u);
}

TEST_F(WebClientTest, OnlyWebAddressesAreFetched) {
    auto r = client_.GetPicture("file:///etc/passwd", 10.0);
    ASSERT_TRUE(client_.WaitAll(5.0));
    // The wording is left open here; what matters is that the request fails and that none of the
    // file's contents show up as text.
    EXPECT_NE(r->error(), "");
    EXPECT_EQ(r->text(), "");
}

TEST_F(WebClientTest, DownloadedPictureDecodesAndBrokenOnesSayWhy) {
    server_->Reply("banner", {{"png", "5x3"}});
    auto good = client_.GetPicture(server_->base() + "/app/mybanner.png", 10.0);
    ASSERT_TRUE(client_.WaitAll(5.0));
    // The decode is finished by the time WaitAll returns, so the picture can be read without
    // another poll.
    ASSERT_NE(good->picture(), nullptr) << good->pictureError();
    EXPECT_EQ(good->picture()->width, 5);
    EXPECT_EQ(good->picture()->height, 3);
    EXPECT_FALSE(good->decodedOnPollingThread()) << "a decode never holds a frame";

    // A picture over the caller's limit is refused before its pixels are decoded.
    auto wide = client_.GetPicture(server_->base() + "/app/mybanner.png", 10.0, {4, 4});
    ASSERT_TRUE(client_.WaitAll(5.0));
    // error() speaks for the transfer alone, which succeeded. A picture that arrives but is
    // refused or cannot be decoded is reported by pictureError().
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

// Frames of 1/60 s of game time, each running the client's poll as World::Step does; gives the
// longest poll in real time.
template <typename Each>
std::chrono::duration<double, std::milli> RunFrames(eng::WebClient& client, double& now, int n,
                                                    Each each) {
    std::chrono::duration<double, std::milli> longest{0};
    for (int i = 0; i < n; ++i) {
        // Runs before the clock moves and before the poll, so a request dropped in frame 10 is
        // seen by the poll of that same frame. Its own time is not measured.
        each(i);
        now += 1.0 / 60.0;
        auto start = std::chrono::steady_clock::now();
        client.Poll();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start));
    }
    return longest;
}

// Polls until `n` lookups hang (a transport may start them only when polled).
bool WaitForHanging(eng::WebClient& client, int n) {
    // At most 500 rounds of 10 ms, so about 5 seconds, after which the caller gets false instead
    // of waiting forever.
    for (int i = 0; i < 500 && TheLookups().hanging < n; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return TheLookups().hanging >= n;
}

TEST(DesktopTransport, ALookupThatNeverAnswersHoldsNoFrameWhenGivenUp) {
    ReleaseLookups release;
    double now = 0;
    // Held by pointer so that its destruction can be timed on its own at the end.
    auto client = std::make_unique<eng::WebClient>(eng::MakeWebTransport(), [&] { return now; });
    // One given up by its holder (a scene change), one timed out by the client.
    auto dropped = client->PostForm("http://rank.hang.invalid/getclearno.php", {{"a", "1"}});
    auto late = client->GetPicture("http://banner.hang.invalid/app/mybanner.png", 1.0);
    ASSERT_TRUE(WaitForHanging(*client, 2)) << "the lookups never started";
    // 90 frames of 1/60 s are 1.5 s of game time. The first request is dropped at frame 10 and the
    // second passes its limit of 1 s around frame 60, which leaves some 30 frames to show a poll
    // that blocks on either.
    auto longest = RunFrames(*client, now, 90, [&](int frame) {
        if (frame == 10) dropped.reset();
    });
    ASSERT_TRUE(late->isDone());
    EXPECT_EQ(late->error(), "timed out after 1 seconds");
    EXPECT_EQ(client->Running(), 0u);
    EXPECT_LT(longest.count(), 20.0) << "a frame waited on a name lookup";
    // Without this check the short polls would prove nothing, since the lookups might have ended
    // by themselves.
    EXPECT_EQ(TheLookups().hanging, 2) << "the lookups were still hanging throughout";

    // Quitting does not wait for them either.
    auto start = std::chrono::steady_clock::now();
    // Both lookups still hang here, because they are released only after this. A destructor that
    // joined their threads would wait for the 30 second limit.
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// A server on the loopback that answers its first request with a redirect to `location`.
class Redirector {
  public:
    // If any socket call fails, base_ stays empty and no thread is started, so a test must check
    // base() before using it.
    explicit Redirector(std::string location) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port stays zero from the initialization above, so the system picks a free one, and
        // getsockname reads it back.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        base_ = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
        // The socket is already listening, so a client that connects before accept runs is queued.
        // The location is captured by value because the parameter is gone once the constructor
        // returns.
        thread_ = std::thread([this, location] {
            int c = accept(listener_, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buf[1024];
            ssize_t n;
            // A request may arrive in pieces, so it reads up to the blank line that ends the
            // headers, or until the client closes or the read fails.
            while (request.find("\r\n\r\n") == std::string::npos &&
                   (n = read(c, buf, sizeof buf)) > 0)
                request.append(buf, static_cast<size_t>(n));
            std::string reply = "HTTP/1.1 302 Found\r\nLocation: " + location +
                                "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            if (write(c, reply.data(), reply.size()) < 0) request.clear();
            close(c);
        });
    }
    // The thread holds a pointer to this object, and a copy would close the same descriptor twice.
    Redirector(const Redirector&) = delete;
    Redirector& operator=(const Redirector&) = delete;
    ~Redirector() {
        // Wakes an accept that no client ever reached, or the join would wait forever. The
        // descriptor is closed only after the join, so the thread cannot be using a number that
        // was already given to something else.
        if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
    }
    const std::string& base() const { return base_; }

  private:
    int listener_ = -1;
    std::string base_;
    std::thread thread_;
};

TEST(HeadlessTransport, ReachesOnlyThisMachineAndLooksUpNoName) {
    ReleaseLookups release;
    std::string why;
    auto* server = menustest::EscapeServer::Get(&why);
    if (!server) GTEST_SKIP() << "test server unavailable: " << why;
    server->Reset();
    server->Reply("rank", {{"body", "57"}});
    // Other tests in the same process raise this counter too, so only the difference is
    // meaningful.
    int asked = TheLookups().asked;
    eng::WebClient client(std::make_unique<eng::HeadlessTransport>(eng::MakeWebTransport(true)));
    struct Case {
        std::string url;
        std::string error;
    };
    const Case cases[] = {
        {server->base() + "/getclearno.php", ""},
        {"https://mothlight.example.jp/getclearno.php",
         "mothlight.example.jp is not served in this run: a headless run reaches only this "
         "machine"},
        {"http://rank.hang.invalid/getclearno.php",
         "rank.hang.invalid is not served in this run: a headless run reaches only this machine"},
        {"http://127.evil.example/x",
         "127.evil.example is not served in this run: a headless run reaches only this machine"},
    };
    std::vector<eng::WebRequestPtr> requests;
    for (auto& c : cases)
        requests.push_back(client.PostForm(c.url, {}, 5.0));
    ASSERT_TRUE(client.WaitAll(5.0));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i]->error(), cases[i].error) << cases[i].url;
        EXPECT_EQ(requests[i]->text(), cases[i].error.empty() ? "57" : "") << cases[i].url;
    }
    // Holds even though one request did reach the server: its base is a numeric address, which
    // must not go through a lookup either.
    EXPECT_EQ(TheLookups().asked, asked) << "a headless run looked up a name";

    // Its carrier refuses any lookup too, the ones a redirect leads to included.
    Redirector redirector("http://rank.hang.invalid/getclearno.php");
    ASSERT_FALSE(redirector.base().empty());
    // Used without the headless wrapper around it, which is why the message differs from the ones
    // above; this shows that the carrier refuses on its own account.
    eng::WebClient carrier(eng::MakeWebTransport(true));
    auto far = carrier.PostForm("http://rank.hang.invalid/getclearno.php", {}, 5.0);
    // The first address is local and passes, so only a check made again for the redirect's target
    // can stop this one.
    auto redirected = carrier.PostForm(redirector.base() + "/getclearno.php", {}, 5.0);
    ASSERT_TRUE(carrier.WaitAll(5.0));
    const std::string refused =
        "rank.hang.invalid is not on this machine; only local servers are reached";
    EXPECT_EQ(far->error(), refused);
    EXPECT_EQ(redirected->error(), refused);
    EXPECT_EQ(TheLookups().asked, asked);
}

TEST(UrlEscape, TheHostOfAnAddressAndWhetherItIsThisMachine) {
    struct Case {
        const char* url;
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/x", "127.0.0.1", true},
        {"http://127.200.3.4", "127.200.3.4", true},
        {"http://LocalHost/a?b", "localhost", true},
        {"http://[::1]:9/", "[::1]", true},
        {"http://user@127.0.0.1/", "127.0.0.1", true},
        {"http://127.0.0.1@mothlight.example.jp/", "mothlight.example.jp", false},
        {"http://127.1/", "127.1", false},
        {"http://127.0.0.1.example.com/", "127.0.0.1.example.com", false},
        {"https://mothlight.example.jp/getclearno.php", "mothlight.example.jp", false},
        {"http://128.0.0.1/", "128.0.0.1", false},
        {"no address", "", false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(eng::UrlHost(c.url), c.host) << c.url;
        EXPECT_EQ(eng::IsLoopbackHost(eng::UrlHost(c.url)), c.loopback) << c.url;
    }
}

TEST(Picture, HugeOrForeignPicturesAreRefusedBeforeDecoding) {
    std::string error;
    // A PNG header that claims 100000 x 100000 pixels.
    const unsigned char header[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,
                                    0,    13,  'I',  'H',  'D',  'R',  0,    1,    0x86, 0xa0,
                                    0,    1,   0x86, 0xa0, 8,    6,    0,    0,    0};
    // The size is passed because the header contains zero bytes, at which a plain C string would
    // end.
    std::string huge(reinterpret_cast<const char*>(header), sizeof header);
    EXPECT_FALSE(eng::DecodePng(huge, error));
    // The data stops after the header, so a complaint about the size, not about missing data,
    // shows that the size is checked first.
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
    // The rectangle is x, y, width, height with y counted from the bottom, while the rows are
    // stored from the top. So 0, 0 picks the lower left pixel C, and 1, 1 below picks the upper
    // right one, B.
    EXPECT_EQ(eng::FindRuntimeSprite(*first)->picture.rgba[0], 'C');
    auto second = eng::MakeSprite(pic, {1, 1, 1, 1}, {0.5f, 0.5f}, "/Banner");
    ASSERT_TRUE(second);
    EXPECT_EQ(eng::FindRuntimeSprite(*second)->picture.rgba[0], 'B');
    // The same owner made a second sprite, so the first one's id finds nothing; callers must not
    // keep an old id. The new id differs, so an old one cannot silently show the new picture.
    EXPECT_EQ(eng::FindRuntimeSprite(*first), nullptr);
    EXPECT_NE(*first, *second);
    // Columns 1 to 3 would reach past the width of 2. Such a rectangle is refused, not clipped,
    // and so is the empty one below with a width of 0.
    EXPECT_FALSE(eng::MakeSprite(pic, {1, 0, 2, 1}, {0.5f, 0.5f}, "/Banner"));
    EXPECT_FALSE(eng::MakeSprite(pic, {0, 0, 0, 1}, {0.5f, 0.5f}, "/Banner"));
}

}  // namespace
