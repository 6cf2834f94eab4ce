#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/file_ops.h"
#include "engine/scene/game_object.h"

namespace eng {

class World;
class Platform;
class Mixer;
class WebTransport;

// Draws the frames of a world on a platform's screen, and maps the screen's pixels back to the
// world as the frame drawn last shows it, so that a click reaches what the player sees.
class Renderer {
  public:
    enum class Drawn { Nothing, Whole, Incomplete };
    virtual ~Renderer() = default;
    // Gathers what the world shows now; true when that differs from the frame drawn last.
    virtual bool Prepare(const World& world) = 0;
    // Draws the prepared frame; Incomplete while a picture of it is still on its way.
    virtual Drawn Draw() = 0;
    // The world point under a screen pixel (y downwards); nothing outside every view.
    virtual std::optional<Vec2> ScreenToWorld(const World& world, Vec2 pixel) const = 0;
};

// What the player does, as the frame driver takes it in. A pointer event without a position
// happened outside the screen or was cancelled by the system.
struct InputEvent {
    enum class Kind { Press, Move, Release, Back };
    Kind kind = Kind::Press;
    std::optional<Vec2> pixel;
};

// Where a platform's input comes from.
class EventSource {
  public:
    virtual ~EventSource() = default;
    // Waits up to `seconds` for input (0: not at all); true when some is waiting to be taken.
    virtual bool Wait(double seconds) = 0;
    // Hands over the input that has arrived since the last call, oldest first.
    virtual void Take(std::vector<InputEvent>& out) = 0;
};

// Input handed over by someone else: the page's script, or a test.
class InputQueue : public EventSource {
  public:
    void Push(InputEvent e) { events_.push_back(e); }
    bool Wait(double) override { return !events_.empty(); }
    void Take(std::vector<InputEvent>& out) override {
        out.insert(out.end(), events_.begin(), events_.end());
        events_.clear();
    }

  private:
    std::deque<InputEvent> events_;
};

// Everything a platform gives the engine: the device services, the mixer, the renderer, the
// network transport, the save storage, the clock and the input. The desktop (SDL2 and
// libcurl), the browser and the headless runs of tests and replays each supply one; the host
// builds the game's services from it and the frame driver runs every frame through it.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual Platform& platform() = 0;
    virtual Mixer& mixer() = 0;
    virtual Renderer& renderer() = 0;
    virtual EventSource& events() = 0;
    // The transport the game's web client carries its requests over; asked for once per game.
    virtual std::unique_ptr<WebTransport> MakeTransport() = 0;
    // The file layer the preference store saves through.
    virtual FileOps Storage() = 0;
    // Seconds on the platform's monotonic clock.
    virtual double Now() const = 0;
    // The game asked to end (the title screen's back key).
    virtual bool QuitRequested() const = 0;
    // A notice the platform shows over the game (a share copied to the clipboard); empty for
    // none. It ends on the platform's clock, so while one shows a frame is due soon.
    virtual std::string Notice() const { return {}; }
    // Forgets every picture and sound read from the content folder, so that the next frame and
    // the next play read their files again (they changed on disk). What is playing plays on.
    virtual void ForgetContent() {}
};

}  // namespace eng
