#pragma once

#include <memory>
#include <string>

#include "engine/net/web_transport.h"

namespace eng {

// The network of tests and replays: requests to this machine (the servers a test starts on
// the loopback) go to `carrier`; any other address fails at once, before a name is looked up,
// so no headless run ever reaches or waits for the real network. The carrier should refuse
// other hosts itself as well (MakeWebTransport(true)), for redirects.
class HeadlessTransport final : public WebTransport {
  public:
    explicit HeadlessTransport(std::unique_ptr<WebTransport> carrier);

    int Begin(const Request& request, std::string& error) override;
    void Poll(const Done& done) override;
    bool Arrived(int id) const override;
    long StatusSoFar(int id) const override;
    void End(int id) override;
    bool Wait(double seconds) override;

  private:
    std::unique_ptr<WebTransport> carrier_;
};

}  // namespace eng
