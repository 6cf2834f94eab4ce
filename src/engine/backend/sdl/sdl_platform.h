#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace eng::sdl {

// True when a network interface other than loopback is up with an address.
bool NetworkInterfaceUp();

using eng::IsWebLink;

// The desktop as the game's device: the window's size, the system language (or the one
// chosen), links in the system browser, sharing through the clipboard with a short notice.
class SdlPlatform : public Platform {
  public:
    SdlPlatform(std::string language, bool offline);

    void SetWindow(SDL_Window* window, SDL_Renderer* renderer);

    PlatformId Id() const override { return PlatformId::Desktop; }
    std::string Language() const override { return language_; }
    void OpenURL(const std::string& url) override;
    void Share(const std::string& text, const std::string& url) override;
    void Quit() override { quitRequested_ = true; }
    bool NetworkReachable() const override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    void SetTitle(const std::string& title) override;

    bool quitRequested() const { return quitRequested_; }
    // The notice to show now; empty once it has been shown long enough.
    std::string Notice() const;

  private:
    std::string language_;
    std::string title_;
    bool offline_;
    bool quitRequested_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    ShareNotice notice_;
};

}  // namespace eng::sdl
