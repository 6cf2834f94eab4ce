#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

#include "engine/backend/backend.h"

namespace eng {

// Runs the game's frames on a backend: the one walk of a frame that the desktop loop, the
// browser page and the headless session all take, and the one place where the player's input
// reaches the world. After each frame it says when the next one is due, so a loop can sleep
// until then (or until input) instead of stepping a still view.
class FrameDriver {
  public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    // While something the driver cannot see into is under way (a transfer, a notice on the
    // screen, an event queued for the game), a frame is due at least this often.
    static constexpr double kBusyStep = 0.05;
    // How often an unsaved state is handed to the store again after a failed save.
    static constexpr double kSaveRetry = 1.0;
    // A longer stretch without a frame is the player away (a hidden page, a sleeping machine):
    // the player's clock (World::PlayerTime) counts only this much of it.
    static constexpr double kAwayAfter = 600.0;

    FrameDriver(World& world, Backend& backend) : world_(world), backend_(backend) {}

    struct Options {
        bool draw = true;        // false: step only (the frames before the last of a batch)
        bool forceDraw = false;  // draw even if the world shows what was drawn last
        bool planNext = true;    // work out when the next frame is due (a loop that sleeps)
        // Runs after the world has stepped and before the frame is drawn.
        std::function<void()> afterStep;
    };
    struct Result {
        Renderer::Drawn drawn = Renderer::Drawn::Nothing;
        bool quit = false;  // the game asked to end
        // Seconds until the next frame is due; 0 for at once, kNever for only on input.
        double nextDue = 0;
    };
    // One frame of `dt` seconds: the input that has arrived goes in, the world steps (its end
    // hands the changed preferences to the store), the frame is drawn when it changed, and the
    // next frame's due time is worked out. A scene that cannot be loaded throws SceneError.
    Result Run(double dt, const Options& options);
    Result Run(double dt) { return Run(dt, Options{}); }
    // Draws without stepping (a picture arrived, the window was uncovered).
    Renderer::Drawn Draw(bool force);

    // The one pointer rule. A press reaches the topmost enabled collider under the point, and
    // a press outside every view (or with no position) lets go of whatever was pressed; a
    // release reaches the pressed object only while the point is over its collider. A move
    // decides nothing: a tap is made of its press and its release. True when the event
    // changed something, so that a frame is due at once.
    bool Pointer(InputEvent::Kind kind, std::optional<Vec2> pixel);
    // The same rule at a world point (nothing: outside every view), for those that map the
    // pixel themselves: a replay's clicks go through the cameras as they stand, whether or not
    // a frame was drawn since.
    bool PointerInWorld(InputEvent::Kind kind, std::optional<Vec2> worldPoint);
    // Takes in every event the backend's source has waiting; true when any needs a frame.
    bool TakeInput();
    // Seconds until a press gets through again (0: now; World::HoldTaps).
    double HeldFor();
    bool TapsHeld() { return HeldFor() > 0; }

    // Seconds until a frame is next due, from what the world needs and what the driver sees:
    // web requests in flight, events the advertising provider has queued, a save not yet
    // done, a notice on the screen.
    double NextDue() const;

  private:
    // The time input is measured on: the frames run so far, and on a backend whose clock is
    // the player's, the time since the last frame (input is taken while the loop sleeps).
    double InputClock() const;
    void TakeHold(double now);

    World& world_;
    Backend& backend_;
    std::vector<InputEvent> taken_;
    double stepped_ = 0, lastRun_ = 0, runDt_ = 0, holdUntil_ = 0, played_ = 0;
    bool inRun_ = false, ran_ = false;
};

}  // namespace eng
