#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/backend/backend.h"
#include "engine/platform/platform.h"

namespace eng {

// The platform of tests and replays: a fixed screen, a chosen language, and every link,
// share and quit recorded instead of performed.
class HeadlessPlatform : public Platform {
  public:
    PlatformId id = PlatformId::Desktop;
    std::string language = "en";
    bool network = true;
    int screenWidth = 1080, screenHeight = 1920;
    std::vector<std::string> openedUrls;
    struct ShareCall {
        std::string text, url;
    };
    std::vector<ShareCall> shares;
    bool quitRequested = false;
    std::string title;

    PlatformId Id() const override { return id; }
    std::string Language() const override { return language; }
    void OpenURL(const std::string& url) override;
    void Share(const std::string& text, const std::string& url) override;
    void Quit() override { quitRequested = true; }
    bool NetworkReachable() const override { return network; }
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    void SetTitle(const std::string& t) override { title = t; }
};

// Plays nothing; records which object played which clip and keeps each voice "playing" for
// the clip's length (read from a WAV header, otherwise one second) of simulated time.
class HeadlessMixer : public Mixer {
  public:
    explicit HeadlessMixer(std::string contentDir = {}) : contentDir_(std::move(contentDir)) {}
    using PlayCall = PlayedClip;
    std::vector<PlayCall> plays;

    int Play(const std::string& clip, bool loop, float volume, const std::string& who) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void Advance(double seconds) override { now_ += seconds; }
    double ClipLength(const std::string& clip);

  private:
    struct Voice {
        double endsAt;
        bool loop;
    };
    std::string contentDir_;
    std::map<int, Voice> voices_;
    std::map<std::string, double> lengths_;
    int next_ = 0;
    double now_ = 0;
};

// Draws nothing. A pixel maps to the world through the cameras as they stand now, the same
// picking a drawn frame gives.
class HeadlessRenderer : public Renderer {
  public:
    bool Prepare(const World&) override { return false; }
    Drawn Draw() override { return Drawn::Whole; }
    std::optional<Vec2> ScreenToWorld(const World& world, Vec2 pixel) const override;
};

// The backend of tests and replays: no window, a recording platform and mixer, input that the
// test hands over, the clock the game's frames advance, and the network transport `transport`
// makes (by default the build's own; a game's options can name another).
class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(std::string contentDir = {}) : mixer_(std::move(contentDir)) {}

    HeadlessPlatform& headlessPlatform() { return platform_; }
    HeadlessMixer& headlessMixer() { return mixer_; }
    InputQueue& input() { return input_; }
    // Moves the clock on; the headless session does it once per frame.
    void Advance(double seconds) { now_ += seconds; }

    std::function<std::unique_ptr<WebTransport>()> transport;
    std::optional<FileOps> storage;  // the preference store's file layer; Posix by default

    Platform& platform() override { return platform_; }
    Mixer& mixer() override { return mixer_; }
    Renderer& renderer() override { return renderer_; }
    EventSource& events() override { return input_; }
    std::unique_ptr<WebTransport> MakeTransport() override;
    FileOps Storage() override { return storage.value_or(FileOps::Posix()); }
    double Now() const override { return now_; }
    bool RealTimeClock() const override { return false; }
    bool QuitRequested() const override { return platform_.quitRequested; }

  private:
    HeadlessPlatform platform_;
    HeadlessMixer mixer_;
    HeadlessRenderer renderer_;
    InputQueue input_;
    double now_ = 0;
};

}  // namespace eng
