/*
 * Moves a statue through its walk, turns, explosion and hand-over to a second statue, and switches
 * the parts of a statue so that one shows at a time. `MoaiController` compares its world position
 * with the edges of the camera's picture, while the animator's flags remember which turns are
 * done. `NextStepDue` repeats the conditions of `Update`, so the two must change together. Delayed
 * steps run as sequences started from handlers or from `Update`. The hand-over activates `moai2`,
 * and `MoaiController2` places itself when enabled.
 */
#include "game/room/moai.h"

#include <cmath>
#include <stdexcept>

#include "engine/anim/animator.h"
#include "engine/anim/motion.h"
#include "engine/anim/rigid_body.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace game {

namespace {
// Offsets are world units added to the x of a picture edge: with the left edge at -400 the statue
// enters at -1000.
constexpr float kEnterOffset = -600;
constexpr float kTurnBeyondRight = 75;
constexpr float kSecondBeyondRight = 25;
constexpr float kGoneHeight = 1500;
constexpr double kHandOverDelay = 5;
constexpr double kTurnAfterWave = 0.5;
constexpr double kExplodeTurn = 1;
constexpr double kExplodeBlast = 0.5;
constexpr eng::Vec3 kBlastForce{0, 40000, 0};

// The straight-line distance from camera to object serves as the depth of the viewport point: a
// difference of (3, 0, 4) gives 5. An unset `cam` throws, since no edge can be found without it.
eng::Vec3 ViewportCornerAt(const eng::Component& self, const eng::CompRef<eng::Camera>& cam,
                           float x, float y) {
    eng::Camera* c = cam.get();
    if (!c)
        throw std::invalid_argument(self.Type().name + " on " + self.gameObject().Path() +
                                    ": cam is not set");
    eng::Vec3 d = self.gameObject().WorldPosition() - c->gameObject().WorldPosition();
    float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return c->ViewportToWorldPoint({x, y, dist});
}

// A sound is the AudioSource on the child of `snd` with that name. A missing root, child or source
// ends in the same log line and no sound, so the statue carries on silently.
void PlayChildSound(const eng::Component& self, const eng::ObjRef& snd, const std::string& name) {
    eng::GameObject* root = snd.get();
    eng::GameObject* child = root ? root->FindChild(name) : nullptr;
    auto* src = child ? child->GetComponent<eng::AudioSource>() : nullptr;
    if (!src) {
        eng::LogError(self.Type().name + " on " + self.gameObject().Path() + ": no sound \"" +
                      name + "\" under SoundManager");
        return;
    }
    src->Play();
}

eng::Animator& AnimatorOf(const eng::Component& self) {
    auto* a = self.gameObject().GetComponent<eng::Animator>();
    if (!a)
        throw std::logic_error(self.Type().name + " on " + self.gameObject().Path() +
                               ": the statue has no Animator");
    return *a;
}
}  // namespace

void MoaiController::Start() {
    // Replaces whatever `snd` held before, so the sounds come from the object of this name.
    snd = world().Find("SoundManager");
}

eng::Vec3 MoaiController::GetMoaiPositon(float x, float y, float offset) const {
    eng::Vec3 p = ViewportCornerAt(*this, cam, x, y);
    eng::Vec3 own = gameObject().WorldPosition();
    // Only the corner's x is used, which keeps the statue on its own height and depth. With the
    // right edge at 400, an offset of 75 gives 475.
    return {p.x + offset, own.y, own.z};
}

void MoaiController::OnEnable() {
    eng::Vec3 p = GetMoaiPositon(0, 0, kEnterOffset);
    // Runs at each activation, so a statue that is switched on again starts from beyond the left
    // edge.
    eng::SetWorldPosition(gameObject(), p);
    eng::LogInfo("M:" + eng::VecText(p));
}

// Returns 0 when `Update` has something to do at the present position and `kIdle` otherwise. A
// condition added to `Update` but not here could be left waiting while the statue counts as idle.
double MoaiController::NextStepDue() const {
    const eng::Animator& anim = AnimatorOf(*this);
    eng::Vec3 p = gameObject().WorldPosition();
    bool acts = (p.x > 0 && !anim.GetBool("isCenter1")) ||
                (p.x > GetMoaiPositon(1, 1, kTurnBeyondRight).x && !anim.GetBool("isTurn")) ||
                (p.x < 0 && anim.GetBool("isTurn") && !anim.GetBool("isCenter2")) ||
                p.y > kGoneHeight;
    return acts ? 0 : eng::kIdle;
}

void MoaiController::Update() {
    eng::Animator& anim = AnimatorOf(*this);
    eng::Vec3 p = gameObject().WorldPosition();
    // The trigger is read back with `GetBool` as the mark that this turn is done. If it were
    // cleared, the statue would turn again at every update with x above 0.
    if (p.x > 0 && !anim.GetBool("isCenter1")) {
        anim.SetTrigger("isCenter1");
        Turn(90);
    }
    // The half turn happens out of sight: with the right edge at 400 it comes once x passes 475.
    if (p.x > GetMoaiPositon(1, 1, kTurnBeyondRight).x && !anim.GetBool("isTurn")) {
        Turn(180);
        anim.SetTrigger("isTurn");
    }
    // `isTurn` tells the way back from the way in. The statue also starts at a negative x, and
    // without this test it would make its last turn right after entering.
    if (p.x < 0 && anim.GetBool("isTurn") && !anim.GetBool("isCenter2")) {
        anim.SetTrigger("isCenter2");
        Turn(-90);
    }
    if (p.y > kGoneHeight) StartSequence(End());
}

eng::Sequence MoaiController::End() {
    co_await eng::Wait(kHandOverDelay);
    // The second statue is switched on before this one goes. Without a `moai2` this one still
    // disappears.
    if (auto* m = moai2.get()) m->SetActive(true);
    gameObject().SetActive(false);
}

// Keeps the stored angle within one turn. `fmod` keeps the sign of its first argument, so a
// negative result needs 360 added: 0 - 90 becomes 270, and 270 + 180 = 450 becomes 90.
void MoaiController::Turn(float degrees) {
    float& y = transform().localEulerAngles.y;
    y = std::fmod(y + degrees, 360.0f);
    if (y < 0) y += 360.0f;
}

void MoaiController::WalkBegin() {
    eng::LogInfo("WalkBegin : " + eng::VecText(transform().localEulerAngles));
}

void MoaiController::WaveHandEnd() {
    eng::LogInfo("WaveHandEnd : " + eng::VecText(transform().localEulerAngles));
    // The turn is left to a sequence, so the handler returns at once and the statue turns 0.5 s
    // later.
    StartSequence(TurnAfterWave());
}

eng::Sequence MoaiController::TurnAfterWave() {
    co_await eng::Wait(kTurnAfterWave);
    Turn(-90);
}

void MoaiController::StopAnimator() {
    // Speed 0 holds the current pose; `Explosion` sets it back to 1, while a plain "StopAnimator"
    // message leaves it held.
    AnimatorOf(*this).speed = 0;
}

void MoaiController::Rotate90() {
    Turn(-90);
}

// Freezes the pose first and then runs the timed part: the quarter turn comes after 1 s and the
// blast after 1.5 s.
void MoaiController::Explode() {
    StopAnimator();
    StartSequence(Explosion());
}

eng::Sequence MoaiController::Explosion() {
    co_await eng::Wait(kExplodeTurn);
    Turn(-90);
    co_await eng::Wait(kExplodeBlast);
    PlaySound("Bomb");
    // Undoes the stop made in `Explode`, so the clip runs on during the flight.
    AnimatorOf(*this).speed = 1;
    // A second explosion reuses the body the first one added.
    auto* body = gameObject().GetComponent<eng::Rigidbody>();
    if (!body) body = &gameObject().AddComponent<eng::Rigidbody>();
    // The upward push is what can carry the statue past `kGoneHeight`, where `Update` starts the
    // hand-over.
    body->AddForce(kBlastForce);
    if (auto* b = bomb.get()) b->SetActive(true);
}

void MoaiController::PlaySound(const std::string& mySound) {
    PlayChildSound(*this, snd, mySound);
}

void MoaiController2::Start() {
    snd = world().Find("SoundManager");
}

void MoaiController2::OnEnable() {
    eng::Vec3 p = ViewportCornerAt(*this, cam, 1, 1);
    eng::Vec3 own = gameObject().WorldPosition();
    // With the right edge at 400 the second statue stands at x 425, keeping its own height and
    // depth.
    eng::SetWorldPosition(gameObject(), {p.x + kSecondBeyondRight, own.y, own.z});
}

void MoaiController2::ShowFukidashi() {
    if (auto* f = fukidashi.get()) f->SetActive(true);
}

void MoaiController2::PlaySound(const std::string& mySound) {
    PlayChildSound(*this, snd, mySound);
}

void AnimationSubMoai::OnEnable() {
    HideAll();
}

// Goes through all four parts and skips unset ones, so a statue part may lack an arm or a lid. A
// new part must be added to this list, or it would stay visible beside the others.
void AnimationSubMoai::HideAll() {
    for (auto* o : {&arm1, &arm2, &futa1, &futa2})
        if (auto* g = o->get()) g->SetActive(false);
}

// Hiding comes first, as `HideAll` also switches off the part about to be shown. The other Show
// methods keep the same order.
void AnimationSubMoai::ShowArm1() {
    HideAll();
    if (auto* g = arm1.get()) g->SetActive(true);
}

void AnimationSubMoai::ShowArm2() {
    HideAll();
    if (auto* g = arm2.get()) g->SetActive(true);
}

void AnimationSubMoai::ShowFuta1() {
    HideAll();
    if (auto* g = futa1.get()) g->SetActive(true);
}

void AnimationSubMoai::ShowFuta2() {
    HideAll();
    if (auto* g = futa2.get()) g->SetActive(true);
}

}  // namespace game

using game::AnimationSubMoai;
using game::MoaiController;
using game::MoaiController2;

// The handler names are the strings by which messages reach these methods, so renaming one cuts
// off its senders. `FootR` and `FootL` are registered although their bodies here are empty.
ENG_COMPONENT(MoaiController) {
    t.Doc(
        "The walking statue: its clips walk it, this turns it at the edges of `cam`'s picture, "
        "throws it upward when it explodes and hands over to `moai2`.");
    t.Field("snd", &MoaiController::snd, "the object of its sounds")
        .Field("bomb", &MoaiController::bomb, "the explosion shown")
        .Field("moai2", &MoaiController::moai2, "the second statue it hands over to")
        .Field("cam", &MoaiController::cam, "the camera whose picture it walks across")
        .Handler("FootR", &MoaiController::FootR)
        .Handler("FootL", &MoaiController::FootL)
        .Handler("WalkBegin", &MoaiController::WalkBegin)
        .Handler("WaveHandEnd", &MoaiController::WaveHandEnd)
        .Handler("StopAnimator", &MoaiController::StopAnimator)
        .Handler("Rotate90", &MoaiController::Rotate90)
        .Handler("Explode", &MoaiController::Explode)
        .Handler("PlaySound", &MoaiController::PlaySound);
}
ENG_COMPONENT(MoaiController2) {
    t.Doc("The second statue: waits just beyond the right edge and shows its speech balloon.");
    t.Field("snd", &MoaiController2::snd, "the object of its sounds")
        .Field("fukidashi", &MoaiController2::fukidashi, "the speech balloon")
        .Field("cam", &MoaiController2::cam, "the camera whose edge it waits at")
        .Handler("ShowFukidashi", &MoaiController2::ShowFukidashi)
        .Handler("PlaySound", &MoaiController2::PlaySound);
}
ENG_COMPONENT(AnimationSubMoai) {
    t.Doc("A statue part whose two arms and two lids show one at a time, on clip events.");
    t.Field("arm1", &AnimationSubMoai::arm1, "the first arm")
        .Field("arm2", &AnimationSubMoai::arm2, "the second arm")
        .Field("futa1", &AnimationSubMoai::futa1, "the first lid")
        .Field("futa2", &AnimationSubMoai::futa2, "the second lid")
        .Handler("ShowArm1", &AnimationSubMoai::ShowArm1)
        .Handler("ShowArm2", &AnimationSubMoai::ShowArm2)
        .Handler("ShowFuta1", &AnimationSubMoai::ShowFuta1)
        .Handler("ShowFuta2", &AnimationSubMoai::ShowFuta2)
        .Handler("HideAll", &AnimationSubMoai::HideAll);
}
