/*
 * Turns one release of the back key into at most one step back. Every live BackStep checks the key
 * in Update; the first to see it claims the frame and calls StepBack, which picks the one to act
 * across the whole scene, not necessarily the claimer.
 */
#include "game/core/back_step.h"

#include "engine/ads/ads_sdk.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace game {

namespace {
// The frame whose key release has been taken: every back step runs its frame step, and only
// the first of them in a frame decides.
uint64_t g_takenFrame = 0;
// Frame counts start at 0 in each world, so frame 12 of one world must not pass for frame 12 of
// another.
const eng::World* g_takenBy = nullptr;
}  // namespace

// A new world may get the address of an old one, so a stale claim could otherwise match it.
ENG_STATIC_RESET(BackStep) {
    g_takenFrame = 0;
    g_takenBy = nullptr;
}

bool BackKeyStepsBack(const eng::World& world) {
    eng::PlatformId id = world.platform().Id();
    return eng::HasBackKey(id) && !eng::UsesPhoneBackKey(id);
}

bool StepBack(eng::World& world) {
    if (eng::AdsSdk* ads = world.ads(); ads && ads->CloseFullScreen()) return true;
    BackStep* top = nullptr;
    world.ForEachActive([&](eng::GameObject& o) {
        // With >= a tie goes to the later object in hierarchy order: of orders 5, 10, 10 the third
        // wins.
        for (auto& c : o.components())
            if (auto* b = dynamic_cast<BackStep*>(c.get()); b && (!top || b->order >= top->order))
                top = b;
    });
    if (!top) return false;
    // Acts only after the walk, since the message or tap may change the tree being walked.
    top->Act();
    return true;
}

void BackStep::Update() {
    eng::World& w = world();
    if (!w.BackKeyReleased() || !BackKeyStepsBack(w)) return;
    if (g_takenFrame == w.FrameCount() && g_takenBy == &w) return;
    // Claimed before acting, so a back step updated later in this frame, even one just revealed,
    // cannot use the same release.
    g_takenFrame = w.FrameCount();
    g_takenBy = &w;
    StepBack(w);
}

// Asks for no frames of its own; Update only has work in a frame that a key release brings about.
double BackStep::NextStepDue() const {
    return eng::kIdle;
}

void BackStep::Act() {
    eng::GameObject* target = callObject.get() ? callObject.get() : &gameObject();
    if (!callFunction.empty()) {
        world().SendMessage(target, callFunction);
        return;
    }
    // Both halves, as a tap makes them: some hot-spots act on the press, buttons on the
    // release.
    world().TapPress(*target);
    // Delivered only if the target is still pressed and tappable, so a press that disables it ends
    // the tap there.
    world().TapRelease(*target);
}

}  // namespace game

using game::BackStep;

ENG_COMPONENT(BackStep) {
    t.Doc(
        "What the back key does on this object while it is shown, on the desktop and in the "
        "browser: the full-screen ad closes first, then the shown back step of the highest "
        "`order` acts. Overlays carry high orders, a view's back arrow a middle one, the wall's "
        "way out and the title's quit question the lowest. On Android the screens' own back key "
        "rule stands instead.");
    t.Field("order", &BackStep::order, "which shown back step acts first: the highest")
        .Field("callObject", &BackStep::callObject, "where `callFunction` goes (none: this object)")
        .Field("callFunction", &BackStep::callFunction,
               "the message the back key sends (none: a tap on this object)");
}
