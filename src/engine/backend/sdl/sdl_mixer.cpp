/*
 * Plays clips on SDL_mixer channels and hands out voice numbers, since channels are reused while
 * voice numbers count upwards. Play gets its decoded sound from Chunk, which remembers both loaded
 * and failed clips by name. Two tables link voices and channels, and a voice owns its channel only
 * while both agree, so Stop cannot cut off a later sound. ForgetClips retires the loaded chunks,
 * which are freed once no channel plays them.
 */
#include "engine/backend/sdl/sdl_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/content_file.h"
#include "engine/platform/log.h"

namespace eng::sdl {

namespace {

// Sizes channelVoice_ and bounds the scan in FreeRetired, so it must match the channels allocated.
constexpr int kChannels = 32;

// No sound card node and no sound server socket: probing ALSA would only cost launch time
// (its device watcher is waited for) before falling back to silence anyway.
bool NoSoundDeviceVisible() {
    // A driver named in the environment is tried without looking for devices.
    if (SDL_getenv("SDL_AUDIODRIVER")) return false;
    std::error_code ec;
    // With an error code given, a missing folder yields an empty loop instead of an exception.
    // Only names starting with "pcm" count as a device.
    for (auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
        if (e.path().filename().string().rfind("pcm", 0) == 0) return false;
    if (const char* run = SDL_getenv("XDG_RUNTIME_DIR"))
        for (const char* sock : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(run) / sock, ec)) return false;
    return true;
}

bool OpenDevice() {
    return Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 2, 1024, nullptr,
                               SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) == 0;
}

}  // namespace

SdlMixer::SdlMixer(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
    bool noDevice = NoSoundDeviceVisible();
    bool ready = !noDevice && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenDevice();
    if (!ready) {
        // The error text is copied before the calls below can replace it.
        std::string why =
            noDevice ? std::string("no sound card or sound server found") : SDL_GetError();
        // Audio may be initialised with only the device failing to open; without this quit, the
        // next init would keep the same driver. The final 1 below overwrites a driver set in the
        // environment.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenDevice();
        LogWarning("Audio: no audio device (" + why + "); the game runs silent.");
    }
    if (!ready) {
        LogError(std::string("Audio: the silent driver failed too: ") + Mix_GetError());
        // open_ stays false, so Play returns -1 from here on.
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    // -1 marks a channel that no voice owns.
    channelVoice_.assign(kChannels, -1);
}

SdlMixer::~SdlMixer() {
    if (open_) {
        Mix_HaltChannel(-1);
        // Each chunk is in only one of the two containers, so none is freed twice.
        for (auto& [clip, chunk] : chunks_)
            Mix_FreeChunk(chunk);
        for (Mix_Chunk* chunk : retired_)
            Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixer::driver() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

void SdlMixer::ForgetClips() {
    for (auto& [clip, chunk] : chunks_)
        retired_.push_back(chunk);
    chunks_.clear();
    // Clips that failed get another try, as their files may have changed.
    failed_.clear();
    FreeRetired();
}

void SdlMixer::FreeRetired() {
    // SDL_mixer halts a channel whose chunk is freed; a forgotten sound ends as it would have.
    std::erase_if(retired_, [this](Mix_Chunk* chunk) {
        // Mix_GetChunk can still name the chunk of a finished channel, so Mix_Playing is asked
        // first.
        if (open_)
            for (int ch = 0; ch < kChannels; ++ch)
                if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return false;
        Mix_FreeChunk(chunk);
        return true;
    });
}

Mix_Chunk* SdlMixer::Chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    // A failed clip is neither read nor logged again until ForgetClips.
    if (failed_.count(clip)) return nullptr;
    std::string bytes, error;
    Mix_Chunk* chunk = nullptr;
    if (ReadContentFile(contentDir_, clip, FileCaps::kSound, bytes, error)) {
        // The chunk holds its own decoded copy; the bytes read go when this returns.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 makes SDL_mixer close rw, even when loading fails.
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) error = Mix_GetError();
    }
    if (!chunk) {
        failed_.insert(clip);
        LogError("Cannot load sound " + clip + ": " + error);
        return nullptr;
    }
    chunks_[clip] = chunk;
    return chunk;
}

int SdlMixer::Play(const std::string& clip, bool loop, float volume, const std::string& who) {
    if (!open_ || clip.empty()) return -1;
    if (!retired_.empty()) FreeRetired();
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return -1;
    // The first -1 picks a free channel; as loop count, -1 repeats endlessly and 0 plays once.
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) {
        LogWarning("Audio: no free channel for " + clip + " of " + who);
        return -1;
    }
    // A channel keeps its last volume, so it is set for each sound; 0.5 gives 64 of 128.
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // A sound that ended by itself leaves its voice recorded. If voice 7 finished on channel 3, it
    // is erased when channel 3 is reused.
    if (int old = channelVoice_[static_cast<size_t>(ch)]; old >= 0) voiceChannel_.erase(old);
    int voice = next_++;
    channelVoice_[static_cast<size_t>(ch)] = voice;
    voiceChannel_[voice] = ch;
    return voice;
}

void SdlMixer::Stop(int voice) {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return;
    int ch = it->second;
    if (channelVoice_[static_cast<size_t>(ch)] == voice) {
        Mix_HaltChannel(ch);
        channelVoice_[static_cast<size_t>(ch)] = -1;
    }
    voiceChannel_.erase(it);
}

bool SdlMixer::IsPlaying(int voice) const {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return false;
    int ch = it->second;
    // A finished sound keeps its table entries, so the channel itself must be asked too.
    return channelVoice_[static_cast<size_t>(ch)] == voice && Mix_Playing(ch) != 0;
}

}  // namespace eng::sdl
