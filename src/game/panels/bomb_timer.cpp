/*
 * Counts a bomb down and plays out its explosion through messages between objects. Update lowers
 * the time and rewrites the texts; at zero, or on a direct message, Bomb shows the white cover and
 * sends it `Go`. The cover then counts physics steps by itself, sends `BombEnd` to its parent and
 * switches itself off, so the timer has to sit on the cover's parent object to receive it. BombEnd
 * swaps the open views for the door view. `paused` is the one switch that decides whether the
 * count runs.
 */
#include "game/panels/bomb_timer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/items/item_manager.h"

namespace game {

namespace {
// Turns an unset reference into an exception naming the object's path and the field, so a scene
// set up wrongly is reported where it is used.
eng::GameObject& Required(const eng::ObjRef& ref, const char* field, const eng::Component& c) {
    if (!ref)
        throw std::runtime_error("BombTimer on " + c.gameObject().Path() + ": " + field +
                                 " is not set");
    return *ref.get();
}
}  // namespace

// Rounds down to whole seconds: 1201 gives 20:01, 59.9 gives 0:59 and 0 gives 0:00. Minutes are
// not wrapped into hours, so 3600 gives 60:00.
std::string BombTimer::FormatTime(float seconds) {
    double t = seconds;
    auto minutes = static_cast<long long>(std::floor(t / 60.0));
    auto secs = static_cast<int>(std::floor(std::fmod(t, 60.0)));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02d", minutes, secs);
    return buf;
}

// Leaves `paused` alone, so a countdown already started when Start runs keeps running, from the
// full time.
void BombTimer::reset() {
    if (auto* w = objWhiteOut.get()) w->SetActive(false);
    timer = startTime;
}

void BombTimer::Start() {
    reset();
}

// Begins again from `startTime`; it does not resume a stopped count. A caller that wants to keep
// the time left must check `paused` first.
void BombTimer::StartTimer() {
    reset();
    paused = false;
    eng::LogInfo("Bomg StartTimer");
}

void BombTimer::StopTimer() {
    paused = true;
    eng::LogInfo("Bomg StopTimer");
}

void BombTimer::Clear() {
    StopTimer();
}

// Tells the engine how long Update can wait. At 65.25 seconds the text reads 1:05 and the answer
// is 0.25, the time until 65 is reached; on a whole second it is 0. A text that does not yet show
// the current time is due at once.
double BombTimer::NextStepDue() const {
    if (paused) return eng::kIdle;
    std::string shown = FormatTime(timer);
    for (const eng::Text* t : {tmeshWall.get(), tmesh.get()})
        if (t && t->text != shown) return 0;
    // The whole seconds shown change once the time falls below the one shown.
    double t = timer;
    return std::max(0.0, t - std::floor(t));
}

void BombTimer::Update() {
    if (paused) return;
    timer -= static_cast<float>(world().DeltaTime());
    // The time is held at zero so that the text written below ends at 0:00 and not at a negative
    // time. Pausing keeps the next Update from setting the bomb off again.
    if (timer <= 0) {
        timer = 0;
        paused = true;
        Bomb();
    }
    std::string shown = FormatTime(timer);
    if (auto* t = tmeshWall.get()) t->text = shown;
    if (auto* t = tmesh.get()) t->text = std::move(shown);
}

// Also reached by message with time left, so it stops the count itself. The item detail and the
// hint screen are closed as well, and the cover is switched on before it is told to `Go`.
void BombTimer::Bomb() {
    StopTimer();
    ItemManager::CloseDetail();
    eng::GameObject& white = Required(objWhiteOut, "objWhiteOut", *this);
    white.SetActive(true);
    world().SendMessage(&Required(objHintManager, "objHintManager", *this), "CloseHint");
    world().SendMessage(&white, "Go");
}

void BombTimer::BombEnd() {
    // Both references are resolved before any view closes, so a missing one throws with the screen
    // unchanged.
    eng::GameObject& manager = Required(objFrameManager, "objFrameManager", *this);
    eng::GameObject& door = Required(frameBombDoor, "frameBombDoor", *this);
    auto groups = manager.children();
    // The groups stay: closing one would hide `frameBombDoor` along with its views.
    for (auto& group : groups) {
        auto views = group->children();
        for (auto& view : views)
            if (view->activeInHierarchy()) view->SetActive(false);
    }
    // Opened after the loop, which would close the door view again if it were already showing.
    door.SetActive(true);
}

// Sets the counter back as well as the opacity, so the cover can run a second time from the start.
void WhiteOut::Go() {
    _alpha = 0;
    cnt = 0;
    SetAlpha(0);
    SoundManager::PlaySound("Bomb_Long");
}

// Step 1 gives 0.008 and step 50 gives 0.4. From step 125 the cover stays opaque, and at step 300
// it hands over.
void WhiteOut::FixedUpdate() {
    ++cnt;
    // Counted from the steps rather than summed, so the cover is exactly opaque at step 125.
    if (_alpha < 1) _alpha = std::min(1.0f, static_cast<float>(cnt) * kAlphaStep);
    if (cnt < kSteps) {
        SetAlpha(_alpha);
        return;
    }
    // The parent changes the views while the cover is still active; switching it off first would
    // let the old views show.
    world().SendMessage(gameObject().parent(), "BombEnd");
    gameObject().SetActive(false);
}

// Colours a sprite renderer if there is one, otherwise an image; with neither, just the redraw
// mark is set.
void WhiteOut::SetAlpha(float a) {
    eng::Color white{1, 1, 1, a};
    if (auto* s = gameObject().GetComponent<eng::SpriteRenderer>())
        s->color = white;
    else if (auto* i = gameObject().GetComponent<eng::Image>())
        i->color = white;
    world().MarkDirty();
}

void WhiteOut::OnTapRelease() {
    eng::LogInfo("WhiteOut tapped");
}

// Decided on enabling and not watched afterwards: a change of the key shows the next time this
// object is enabled. Any value but 1 hides the hint.
void BombHint2::OnEnable() {
    bool show = Settings::Get("issBall") == 1;
    if (auto* h = hint2.get()) h->SetActive(show);
}

}  // namespace game

using namespace game;

ENG_COMPONENT(BombTimer) {
    t.Doc(
        "The bomb's countdown: started, defused and set off by the bomb panel's messages. At zero "
        "(or on `Bomb`) the white-out runs, and afterwards the shown views close for "
        "`frameBombDoor`.");
    // The handler names are the strings that the bomb panel and the white cover send, so renaming
    // one means changing its senders too.
    t.Field("startTime", &BombTimer::startTime, "the seconds counted down from")
        .Field("timer", &BombTimer::timer, "the seconds left")
        .Field("paused", &BombTimer::paused, "whether the count stands still")
        .Field("tmesh", &BombTimer::tmesh, "the text that shows the time")
        .Field("tmeshWall", &BombTimer::tmeshWall,
               "the same time, small, on the wall view (optional)")
        .Field("objWhiteOut", &BombTimer::objWhiteOut, "the white cover of the explosion")
        .Field("objHintManager", &BombTimer::objHintManager,
               "the hint screen, closed at the explosion")
        .Field("objFrameManager", &BombTimer::objFrameManager, "the view manager whose views close")
        .Field("frameBombDoor", &BombTimer::frameBombDoor, "the view opened after the explosion")
        .Handler("StartTimer", &BombTimer::StartTimer, "starts the countdown")
        .Handler("Clear", &BombTimer::Clear, "defuses the bomb")
        .Handler("Bomb", &BombTimer::Bomb, "sets it off now")
        .Handler("BombEnd", &BombTimer::BombEnd,
                 "closes the views for `frameBombDoor` (the white-out sends it)");
}
ENG_COMPONENT(WhiteOut) {
    t.Doc(
        "The white cover of the explosion: fades in by 0.008 a physics step, opaque after 125 "
        "steps, and after 300 sends `BombEnd` to its parent.");
    t.Field("_alpha", &WhiteOut::_alpha, "the cover's opacity now")
        .Field("cnt", &WhiteOut::cnt, "the physics steps since it began")
        .Handler("Go", &WhiteOut::Go, "starts the fade")
        .Handler("OnTapRelease", &WhiteOut::OnTapRelease);
}
ENG_COMPONENT(BombHint2) {
    t.Doc("Shows `hint2` once the ball is in its place.").Keys("reads `issBall`.");
    t.Field("hint2", &BombHint2::hint2, "the object shown");
}
