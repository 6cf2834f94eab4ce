#pragma once

// The stand-in for the maker's web server (tools/escape_server.py), started by the tests on
// 127.0.0.1 on a free port, once per test process, and ended with it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/net/web_client.h"
#include "engine/net/web_transport.h"
#include "support/harness.h"

namespace menustest {

struct SentRequest {
    std::string method, path, contentType, body;
};

class EscapeServer {
  public:
    // The running server, started at first use; null (with `why` set) when it cannot start.
    static EscapeServer* Get(std::string* why = nullptr) {
        static std::unique_ptr<EscapeServer> server;
        static std::string failure;
        if (!server && failure.empty()) {
            auto s = std::make_unique<EscapeServer>();
            failure = s->Launch();
            if (failure.empty()) server = std::move(s);
        }
        if (why) *why = failure;
        return server.get();
    }

    EscapeServer() = default;
    EscapeServer(const EscapeServer&) = delete;
    EscapeServer& operator=(const EscapeServer&) = delete;
    ~EscapeServer() {
        if (toServer_ >= 0) close(toServer_);  // the server ends when its input closes
        if (pid_ > 0) {
            for (int i = 0; i < 100; ++i) {
                if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
                usleep(10000);
            }
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    const std::string& base() const { return base_; }

    void Reset() { Control("/_test/reset", {}); }
    // Sets the reply of a route ("rank" or "banner"); see tools/escape_server.py.
    void Reply(const std::string& route, std::vector<eng::FormField> fields) {
        fields.insert(fields.begin(), {"route", route});
        Control("/_test/reply", fields);
    }
    std::vector<SentRequest> Requests() {
        std::vector<SentRequest> out;
        auto j = nlohmann::json::parse(Control("/_test/requests", {}));
        for (auto& r : j)
            out.push_back({r["method"], r["path"], r["content_type"], r["body"]});
        return out;
    }

  private:
    std::string Control(const std::string& path, const std::vector<eng::FormField>& fields) {
        eng::WebClient client(eng::MakeWebTransport(true));
        auto r = client.PostForm(base_ + path, fields, 5.0);
        client.WaitAll(5.0);
        if (!r->isDone() || !r->error().empty())
            throw std::runtime_error("test server control " + path + " failed: " + r->error());
        return r->text();
    }

    std::string Launch() {
        auto script =
            std::filesystem::path(MOTHLIGHT_TEST_DIR).parent_path() / "tools" / "escape_server.py";
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return "no pipes";
        pid_ = fork();
        if (pid_ < 0) return "fork failed";
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execlp("python3", "python3", "-u", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toServer_ = in[1];
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[64];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        if (line.rfind("PORT ", 0) != 0) return "python3 did not start " + script.string();
        base_ = "http://127.0.0.1:" + std::to_string(std::atoi(line.c_str() + 5));
        return {};
    }

    pid_t pid_ = -1;
    int toServer_ = -1;
    std::string base_;
};

// A scenario test against the test server: every test starts from the server's defaults.
class ServerTest : public testsupport::GameTest {
  protected:
    void SetUp() override {
        testsupport::GameTest::SetUp();
        std::string why;
        server_ = EscapeServer::Get(&why);
        if (!server_) GTEST_SKIP() << "test server unavailable: " << why;
        server_->Reset();
        options_.server = server_->base();
    }
    // Lets the answers of the requests in flight arrive, then runs one frame to see them.
    void Settle() {
        ASSERT_TRUE(S().SettleNetwork(5.0)) << "web requests still running";
        S().Frames(1);
    }
    EscapeServer* server_ = nullptr;
};

// Runs `mothlight replay` with the test server on a script text, in a child process; gives
// the exit code and fills `output` with what it printed.
inline int RunReplayWithServer(const std::string& fixture, const std::string& script,
                               const std::string& server, std::string& output) {
    return testsupport::RunReplayText(fixture, script, output, {}, "--server '" + server + "'");
}

}  // namespace menustest
