#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "engine/backend/headless/headless.h"

namespace app {

namespace detail {
// Built before the host that runs on it.
struct HeadlessParts {
    explicit HeadlessParts(const Options& options);
    eng::HeadlessBackend rig;
};
}  // namespace detail

// A headless run of the game on simulated time: frames of exactly 1/60 s on the headless
// backend, with no window. Tests and replays drive it; everything it reaches outside is
// recorded.
class Session : private detail::HeadlessParts, public Host {
  public:
    // Throws DataFolderInUse while another game holds options.dataDir.
    explicit Session(Options options);

    eng::HeadlessPlatform& platform() { return rig.headlessPlatform(); }
    eng::HeadlessMixer& mixer() { return rig.headlessMixer(); }
    eng::HeadlessBackend& headlessBackend() { return rig; }
    std::vector<eng::PlayedClip>& plays() override { return mixer().plays; }
    eng::HeadlessPlatform* headless() override { return &platform(); }

  protected:
    void BeforeFrame() override { rig.Advance(kFrame); }
};

}  // namespace app
