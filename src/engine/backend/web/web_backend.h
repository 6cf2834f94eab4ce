#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/backend.h"
#include "engine/backend/web/canvas_renderer.h"
#include "engine/backend/web/web_platform.h"

namespace eng::web {

// The browser as a backend: the page's canvas, Web Audio, the browser's fetch and its
// localStorage, the page's clock, and the input the page's script hands over.
class WebBackend : public Backend {
  public:
    // `pictures`: each picture's own size in pixels; `sounds`: each clip's length in seconds
    // (both from the build's content manifest).
    WebBackend(std::string language, std::map<std::string, Vec2> pictures,
               std::map<std::string, double> sounds);

    WebPlatform& webPlatform() { return platform_; }
    InputQueue& input() { return input_; }

    Platform& platform() override { return platform_; }
    Mixer& mixer() override { return mixer_; }
    Renderer& renderer() override { return frames_; }
    EventSource& events() override { return input_; }
    std::unique_ptr<WebTransport> MakeTransport() override;
    FileOps Storage() override;
    double Now() const override;
    // Under the page's manual clock (its tests) the player's time is the frames run, not the
    // page's clock.
    void SetManualClock(bool on) { manualClock_ = on; }
    bool RealTimeClock() const override { return !manualClock_; }
    bool QuitRequested() const override { return platform_.quitRequested(); }
    std::string Notice() const override { return platform_.Notice(); }

  private:
    class Frames : public Renderer {
      public:
        Frames(WebBackend& owner, std::map<std::string, Vec2> pictures)
            : owner_(owner), canvas_(std::move(pictures)) {}
        bool Prepare(const World& world) override;
        Drawn Draw() override;
        std::optional<Vec2> ScreenToWorld(const World& world, Vec2 pixel) const override;

      private:
        WebBackend& owner_;
        CanvasRenderer canvas_;
    };

    WebPlatform platform_;
    WebMixer mixer_;
    Frames frames_;
    InputQueue input_;
    bool manualClock_ = false;
};

}  // namespace eng::web
