#pragma once

#include <string>

namespace eng {

// A clip a mixer was asked to play: by which object, which clip, and when on the game clock.
struct PlayedClip {
    std::string who, clip;
    double at = 0;
};

// Plays sound clips for audio sources; each backend supplies one.
class Mixer {
  public:
    virtual ~Mixer() = default;
    // Starts a clip from the beginning; gives a voice handle, or -1 when it cannot play.
    virtual int Play(const std::string& clip, bool loop, float volume, const std::string& who) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Advances the mixer's view of time (the headless one needs it; real ones ignore it).
    virtual void Advance(double /*seconds*/) {}
};

}  // namespace eng
