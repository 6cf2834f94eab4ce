#pragma once

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace eng::sdl {

// Plays clips through SDL_mixer. Without an audio device it falls back to SDL's silent
// driver (sounds still take their time) and says so once in the log.
class SdlMixer : public Mixer {
  public:
    explicit SdlMixer(std::filesystem::path contentDir);
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    int Play(const std::string& clip, bool loop, float volume, const std::string& who) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;

    // Forgets every decoded sound (their files changed); a sound playing now plays to its end.
    void ForgetClips();

    bool open() const { return open_; }
    // The SDL audio driver in use ("dummy" when silent).
    std::string driver() const;

  private:
    Mix_Chunk* Chunk(const std::string& clip);
    // Frees the forgotten sounds no channel plays any more.
    void FreeRetired();

    std::filesystem::path contentDir_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> failed_;
    std::vector<Mix_Chunk*> retired_;
    std::vector<int> channelVoice_;
    std::map<int, int> voiceChannel_;
    int next_ = 0;
};

}  // namespace eng::sdl
