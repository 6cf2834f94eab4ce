#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/backend.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_mixer.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/backend/sdl/sdl_text.h"

namespace eng::sdl {

// The desktop as a backend: an SDL2 window and its renderer, SDL_mixer, SDL's events, the
// system's files for the saves, and the desktop's network transport. SDL must be initialised
// with video before Open and quit after this is gone.
class SdlBackend : public Backend {
  public:
    struct Setup {
        std::string language;
        bool offline = false;
        std::filesystem::path contentDir;
        int width = 0, height = 0;  // the window's size in pixels
    };

    SdlBackend() = default;
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and the mixer; false with `error` set when no window can be drawn in.
    bool Open(const Setup& setup, std::string& error);
    // The faces texts are drawn in (found while the window opened); an empty set draws none
    // and says why in the log.
    void SetFonts(const FontFaces& faces, const std::string& lookupError);

    Platform& platform() override { return *platform_; }
    Mixer& mixer() override { return *mixer_; }
    Renderer& renderer() override { return renderer_; }
    EventSource& events() override { return events_; }
    std::unique_ptr<WebTransport> MakeTransport() override;
    FileOps Storage() override { return FileOps::Posix(); }
    double Now() const override;
    bool QuitRequested() const override { return platform_->quitRequested(); }
    std::string Notice() const override { return platform_->Notice(); }
    void ForgetContent() override;
    // F5 was pressed since the last call: the player asks for the content to be read again.
    bool TakeReloadKey() { return std::exchange(events_.reloadKey, false); }

    // The player closed the window.
    bool closed() const { return events_.closed; }
    // The window changed (uncovered, resized) since the frame drawn last, which the next frame
    // draws again whatever it shows.
    bool windowChanged() const { return events_.windowChanged; }
    // The next frame is drawn but not shown, so that it can be read back before it is.
    void HoldPresent(bool hold) { renderer_.holdPresent = hold; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return sdl_; }
    SceneRenderer* scene() const { return renderer_.scene.get(); }

  private:
    class Frames : public Renderer {
      public:
        bool Prepare(const World& world) override;
        Drawn Draw() override;
        std::optional<Vec2> ScreenToWorld(const World& world, Vec2 pixel) const override;
        SdlBackend* owner = nullptr;
        std::unique_ptr<SceneRenderer> scene;
        bool holdPresent = false;
        bool firstDrawn = false;
        const World* world = nullptr;
        std::string drawnScene;
    };
    // Mouse and touch (one finger at a time), the back key, and what the window itself
    // answers: F11 for full screen, closing, being uncovered or resized.
    class Events : public EventSource {
      public:
        bool Wait(double seconds) override;
        void Take(std::vector<InputEvent>& out) override;
        SdlBackend* owner = nullptr;
        std::optional<SDL_FingerID> finger;
        bool closed = false, windowChanged = true;
        bool reloadKey = false;
    };

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlPlatform> platform_;
    std::unique_ptr<SdlMixer> mixer_;
    std::unique_ptr<TextRasterizer> text_;
    std::filesystem::path contentDir_;
    Frames renderer_;
    Events events_;
};

}  // namespace eng::sdl
