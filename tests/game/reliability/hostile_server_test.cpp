// Against a hostile web server (endless, huge, dripping, silent, garbled and looping replies)
// the ending keeps running frames with no rank, memory stays bounded, the way back to the
// title works, and the more-apps banner falls back to its built-in picture.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/net/web_client.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/menus/ed_manager.h"
#include "game/menus/more_apps_image_loader.h"
#include "support/harness.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// tools/hostile_server.py in one mode, for one test.
class HostileServer {
  public:
    explicit HostileServer(const std::string& mode) {
        auto script =
            std::filesystem::path(MOTHLIGHT_TEST_DIR).parent_path() / "tools" / "hostile_server.py";
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execlp("python3", "python3", "-u", script.c_str(), mode.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toServer_ = in[1];
        fromServer_ = out[0];
        std::string line = ReadLines(10000);
        if (line.rfind("PORT ", 0) == 0)
            base_ = "http://127.0.0.1:" + std::to_string(std::atoi(line.c_str() + 5));
    }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;
    ~HostileServer() {
        if (toServer_ >= 0) close(toServer_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fromServer_ >= 0) close(fromServer_);
    }

    // Empty when the server did not start.
    const std::string& base() const { return base_; }
    // Requests the server has taken so far.
    int Requests() {
        std::string lines = ReadLines(0);
        requests_ += static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
        return requests_;
    }

  private:
    std::string ReadLines(int timeoutMs) {
        std::string got;
        pollfd p{fromServer_, POLLIN, 0};
        while (poll(&p, 1, got.empty() ? timeoutMs : 0) > 0) {
            char buf[256];
            ssize_t n = read(fromServer_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
            if (timeoutMs > 0 && got.find('\n') != std::string::npos) break;
        }
        return got;
    }

    pid_t pid_ = -1;
    int toServer_ = -1, fromServer_ = -1;
    std::string base_;
    int requests_ = 0;
};

long PeakRssKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Mode {
    const char* name;
    // Whether the rank query ends (with an error); the query has no time-out, so a reply that
    // never finishes keeps it waiting while the ending runs on.
    bool ends;
};

class HostileServerTest : public testsupport::GameTest, public ::testing::WithParamInterface<Mode> {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        server_ = std::make_unique<HostileServer>(GetParam().name);
        if (server_->base().empty()) GTEST_SKIP() << "python3 cannot run tools/hostile_server.py";
        options_.server = server_->base();
    }
    // Runs frames for `wall` seconds of real time; gives the slowest frame in seconds.
    double RunFor(double wall, int& frames) {
        double slowest = 0, end = Seconds() + wall;
        frames = 0;
        while (Seconds() < end) {
            double t = Seconds();
            S().Frames(1);
            slowest = std::max(slowest, Seconds() - t);
            ++frames;
        }
        return slowest;
    }
    std::unique_ptr<HostileServer> server_;
};

TEST_P(HostileServerTest, EndingRunsOnWithoutARank) {
    long rssBefore = PeakRssKiB();
    Boot("../../content", "ed");
    auto* rank =
        S().Resolve("/GUI/Rank") ? S().Resolve("/GUI/Rank")->GetComponent<eng::Text>() : nullptr;
    eng::GameObject* edObject = S().world().FindPath("/EdManager");
    auto* ed = edObject ? edObject->GetComponent<game::edManager>() : nullptr;
    ASSERT_TRUE(rank && ed);
    std::string sceneText = rank->text;

    const char* env = std::getenv("MOTHLIGHT_HOSTILE_SECONDS");
    double wall = env ? std::atof(env) : 0.3;
    int frames = 0;
    double slowest = RunFor(wall, frames);
    long growthMiB = (PeakRssKiB() - rssBefore) / 1024;

    EXPECT_EQ(ed->no, -1);
    EXPECT_EQ(rank->text, sceneText);
    EXPECT_TRUE(Active("/GUI")) << "the cover never went away";
    // A frame never waits on the server; a second is far beyond any frame of ours.
    EXPECT_LT(slowest, 1.0);
    ASSERT_TRUE(ed->www);
    EXPECT_EQ(ed->www->isDone(), GetParam().ends);
    if (GetParam().ends) {
        EXPECT_FALSE(ed->www->error().empty());
        EXPECT_TRUE(LogHas("get no. error."));
    }
    EXPECT_LE(ed->www->text().size(), eng::WebClient::kTextCap);
    // The banner's and the rank's requests, each with at most three redirects; a transfer
    // given up on its time-out is let go on the network's own thread, so the request it had
    // on its way may still reach the server.
    EXPECT_LE(server_->Requests(), 8 + 2);
    if (!kSanitized) {
        EXPECT_LT(growthMiB, 64) << "the reply is held in memory";
    }
    std::printf(
        "hostile: %s: %d frames in %.1f s (%.0f s of game time), slowest frame %.1f ms, "
        "rank %d, peak memory +%ld MiB, %d requests\n",
        GetParam().name, frames, wall, S().world().Time(), slowest * 1000, ed->no, growthMiB,
        server_->Requests());

    S().BackKey();
    S().Wait(0.5);
    EXPECT_EQ(S().world().sceneName(), "title");
    EXPECT_EQ(Errors(), 0u);
}

TEST_P(HostileServerTest, BannerFallsBackToTheBuiltInPicture) {
    Boot("../../content", "title");
    game::MoreAppsImageLoader* loader = nullptr;
    S().world().ForEachActive([&](eng::GameObject& o) {
        if (auto* l = o.GetComponent<game::MoreAppsImageLoader>()) loader = l;
    });
    ASSERT_TRUE(loader);
    auto* image = loader->gameObject().GetComponent<eng::Image>();
    ASSERT_TRUE(image);
    // Past the download's 10-second time-out of game time, in small real-time steps.
    double end = Seconds() + 10;
    while (S().world().Time() < game::MoreAppsImageLoader::kTimeout + 1 && Seconds() < end)
        S().Frames(1);
    EXPECT_EQ(image->sprite, loader->defSprite);
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_TRUE(LogHas("My Ad Error."));
    EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Replies, HostileServerTest,
                         ::testing::Values(Mode{"endless", true}, Mode{"huge", true},
                                           Mode{"huge-raw", true}, Mode{"drip", false},
                                           Mode{"silent", false}, Mode{"garbage", true},
                                           Mode{"binary", true}, Mode{"redirect", true}),
                         [](const auto& p) {
                             std::string name = p.param.name;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
