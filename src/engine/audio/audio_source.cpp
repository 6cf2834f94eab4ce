#include "engine/audio/audio_source.h"

#include "engine/audio/mixer.h"
#include "engine/scene/world.h"

namespace eng {

ENG_STATIC_RESET(AudioSource) {
    AudioSource::muted = false;
}

void AudioSource::Play() {
    World& w = world();
    if (voice_ >= 0) w.mixer().Stop(voice_);
    voice_ = w.mixer().Play(clip, loop, muted ? 0.0f : volume, gameObject().name());
}

void AudioSource::Stop() {
    if (voice_ >= 0) world().mixer().Stop(voice_);
    voice_ = -1;
}

bool AudioSource::isPlaying() const {
    return voice_ >= 0 && world().mixer().IsPlaying(voice_);
}

void AudioSource::Start() {
    if (playOnAwake) Play();
}

// A sound outlives the view that started it (move sounds), but not its scene.
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace eng
