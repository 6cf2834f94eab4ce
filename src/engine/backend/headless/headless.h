#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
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

    PlatformId Id() const override { return id; }
    std::string Language() const override { return language; }
    void OpenURL(const std::string& url) override;
    void Share(const std::string& text, const std::string& url) override;
    void Quit() override { quitRequested = true; }
    bool NetworkReachable() const override { return network; }
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
};

// Plays nothing; records which object played which clip and keeps each voice "playing" for
// the clip's length (read from a WAV header, otherwise one second) of simulated time.
class HeadlessMixer : public Mixer {
  public:
    explicit HeadlessMixer(std::string contentDir = {}) : contentDir_(std::move(contentDir)) {}
    struct PlayCall {
        std::string who, clip;
        double at;
    };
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

}  // namespace eng
