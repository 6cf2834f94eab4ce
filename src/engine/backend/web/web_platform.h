#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/mixer.h"
#include "engine/platform/platform.h"
#include "engine/prefs/key_value_files.h"

namespace eng::web {

// The browser as the game's device: the canvas's size in device pixels, the browser's
// language (or the page's lang parameter), links in a new tab, the share sheet where the
// browser has one and the clipboard with a short notice elsewhere, reachability from
// navigator.onLine. It counts as a platform with a back key (Escape and the back button).
class WebPlatform : public Platform {
  public:
    explicit WebPlatform(std::string language) : language_(std::move(language)) {}

    PlatformId Id() const override { return PlatformId::Desktop; }
    std::string Language() const override { return language_; }
    void OpenURL(const std::string& url) override;
    void Share(const std::string& text, const std::string& url) override;
    void Quit() override { quitRequested_ = true; }
    bool NetworkReachable() const override;
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }

    void SetScreen(int width, int height) {
        width_ = width;
        height_ = height;
    }
    bool quitRequested() const { return quitRequested_; }
    // How a clipboard copy ended (the browser reports it later).
    void ShareResult(bool copied);
    // The notice to show now; empty once it has been shown long enough.
    std::string Notice() const;

  private:
    std::string language_;
    int width_ = 1080, height_ = 1920;
    bool quitRequested_ = false;
    ShareNotice notice_;
};

// Plays clips with Web Audio. Whether a voice still plays is kept here, from each clip's
// length (from the build's manifest) on the game clock, so the game sees the same answers
// before the first tap has unlocked the browser's audio as after.
class WebMixer : public Mixer {
  public:
    explicit WebMixer(std::map<std::string, double> lengths) : lengths_(std::move(lengths)) {}
    int Play(const std::string& clip, bool loop, float volume, const std::string& who) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void Advance(double seconds) override { now_ += seconds; }

  private:
    struct Voice {
        double endsAt;
        bool loop;
    };
    std::map<std::string, double> lengths_;
    std::map<int, Voice> voices_;
    int next_ = 1;
    double now_ = 0;
};

// The page's saves (page.js): IndexedDB, read whole before the game starts and written in
// transactions of strict durability, or localStorage where the browser has no IndexedDB. A
// storage that refuses access reads and writes as EACCES; a full one, or a transaction that
// failed since the last write, makes the next write ENOSPC (or EACCES), so the store counts
// the save as failed and writes the whole state again.
class LocalStorage : public KeyValueStorage {
  public:
    int Get(const std::string& key, std::string& out) override;
    int Set(const std::string& key, const std::string& value) override;
    int Remove(const std::string& key) override;
};

// The keys of the preference files: "mothlight/prefs.dat" (newest), "mothlight/prefs.bak" (the
// copy before), and "mothlight/prefs.dat.damaged-TIME-N" (or ".bak", "unreadable", "older") for
// a set-aside copy.
inline constexpr std::string_view kStoragePrefix = "mothlight/";

// A door from the page's script into the running game: mothlight.call(name, text) reaches the
// function registered here and gives back its reply. Registering again replaces it.
using BridgeFunction = std::function<std::string(std::string_view name, std::string_view text)>;
void RegisterBridge(BridgeFunction function);
// The registered function's reply, or an error text when none is registered.
std::string CallBridge(std::string_view name, std::string_view text);

}  // namespace eng::web
