/*
 * Walks one frame: input goes in, the world steps, the picture is drawn if needed and the next due
 * time is found. Tap holds are measured on a clock built from stepped_, which Run moves forward by
 * each frame's length; played_ is a second sum with long gaps capped.
 */
#include "engine/backend/frame_driver.h"

#include <algorithm>

#include "engine/ads/ads_sdk.h"
#include "engine/net/web_client.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/world.h"

namespace eng {

bool FrameDriver::Pointer(InputEvent::Kind kind, std::optional<Vec2> pixel) {
    std::optional<Vec2> at;
    if (pixel) at = backend_.renderer().ScreenToWorld(world_, *pixel);
    return PointerInWorld(kind, at);
}

// During a run this is the frame's end. Between frames on a real-time clock the wait is added: 10
// s stepped and 0.3 s since the last frame give 10.3.
double FrameDriver::InputClock() const {
    if (inRun_) return stepped_ + runDt_;
    if (!ran_ || !backend_.RealTimeClock()) return stepped_;
    return stepped_ + std::max(0.0, backend_.Now() - lastRun_);
}

void FrameDriver::TakeHold(double now) {
    double hold = world_.TakeTapHold();
    if (hold > 0) holdUntil_ = std::max(holdUntil_, now + hold);
}

double FrameDriver::HeldFor() {
    double now = InputClock();
    TakeHold(now);
    return std::max(0.0, holdUntil_ - now);
}

bool FrameDriver::PointerInWorld(InputEvent::Kind kind, std::optional<Vec2> at) {
    if (kind == InputEvent::Kind::Move || kind == InputEvent::Kind::Back) return false;
    double now = InputClock();
    // Taken before the press, so a hold already asked for stops it, and again afterwards for one
    // asked for while the event is handled.
    TakeHold(now);
    if (kind == InputEvent::Kind::Press) {
        // A held press is one made outside every view: it lets go and reaches nothing, and
        // neither does its release.
        if (now < holdUntil_) at.reset();
        world_.PointerDown(at);
    } else {
        world_.PointerUp(at);
    }
    TakeHold(now);
    return true;
}

bool FrameDriver::TakeInput() {
    taken_.clear();
    backend_.events().Take(taken_);
    bool changed = false;
    for (const InputEvent& e : taken_) {
        if (e.kind == InputEvent::Kind::Back) {
            world_.ReportBackKey();
            changed = true;
        } else {
            // Pointer stands left of the ||, so it runs even when an earlier event has already set
            // changed.
            changed = Pointer(e.kind, e.pixel) || changed;
        }
    }
    return changed;
}

Renderer::Drawn FrameDriver::Draw(bool force) {
    Renderer& r = backend_.renderer();
    // Both are asked before the test, so neither is skipped when the other already calls for a
    // drawing.
    bool changed = r.Prepare(world_);
    bool dirty = world_.TakeDirty();
    if (!(changed || dirty || force)) return Renderer::Drawn::Nothing;
    return r.Draw();
}

FrameDriver::Result FrameDriver::Run(double dt, const Options& options) {
    // The frame's input belongs to its end; on a clock of the player's, the time the loop slept
    // counts even when the step is shorter, so the input clock never runs backwards.
    double elapsed = ran_ && backend_.RealTimeClock() ? backend_.Now() - lastRun_ : 0.0;
    runDt_ = std::max(dt, elapsed);
    inRun_ = true;
    // On a real-time clock an hour without a frame adds 600 s here but the full 3600 to stepped_.
    // played_ must grow by the same amount below, or the player's clock would jump.
    world_.SetPlayerTime(played_ + std::min(runDt_, kAwayAfter));
    TakeInput();
    world_.Step(dt);
    inRun_ = false;
    stepped_ += runDt_;
    played_ += std::min(runDt_, kAwayAfter);
    lastRun_ = backend_.Now();
    ran_ = true;
    TakeHold(stepped_);
    if (options.afterStep) options.afterStep();
    Result out;
    out.quit = backend_.QuitRequested();
    if (options.draw) out.drawn = Draw(options.forceDraw);
    if (options.planNext) out.nextDue = NextDue();
    return out;
}

// Work that cannot wait returns 0 at once; the rest shortens the wait: a world due in 3 s with a
// web request running gives 0.05.
double FrameDriver::NextDue() const {
    double due = std::max(0.0, world_.NextStepDue());
    if (due <= 0) return 0;
    if (world_.loadPending()) return 0;
    if (AdsSdk* ads = world_.ads(); ads && ads->PendingEvents() > 0) return 0;
    if (world_.hasWeb() && world_.web().Running() > 0) due = std::min(due, kBusyStep);
    if (!backend_.Notice().empty()) due = std::min(due, kBusyStep);
    if (world_.hasPrefs() && !world_.prefs().SavingDisabled() && !world_.prefs().AllSaved())
        due = std::min(due, kSaveRetry);
    return due;
}

}  // namespace eng
