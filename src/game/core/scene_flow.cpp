/*
 * Moves the player between scenes by name: the room goes to the title or the ending, and a loading
 * indicator goes to the title by itself. Waits are coroutines started on the component that asks,
 * so the cover and the button sound come before the load. The start-up object's statics hold what
 * must happen once per process, and the static reset clears them.
 */
#include "game/core/scene_flow.h"

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/keep_one.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"

namespace game {

ENG_STATIC_RESET(Singleton) {
    Singleton::instance = eng::ObjRef();
    Singleton::isInit = false;
}

// A controller whose object is inactive, itself or through a parent, ignores the key.
bool BackKeyReleasedFor(const eng::Component& self) {
    eng::World& w = self.world();
    return eng::HasBackKey(w.platform().Id()) && w.BackKeyReleased() &&
           self.gameObject().activeInHierarchy();
}

void Singleton::Awake() {
    KeepOneInstance(*this, instance);
}

void Singleton::Start() {
    if (isInit) return;
    eng::LogInfo("Singleton START.");
    isInit = true;
}

// The name is taken by value because the coroutine still needs it after the caller's argument is
// gone.
eng::Sequence Singleton::LoadLevelWithDelay(std::string lvname) {
    co_await eng::Wait(0.2);
    eng::World::Require().LoadScene(lvname);
}

void GameManager::Start() {
    // Either object may be left unset and is then skipped.
    if (auto* g = guiCommon.get()) g->SetActive(true);
    if (auto* n = nowloading.get()) n->SetActive(false);
}

void GameManager::Update() {
    if (BackKeyReleasedFor(*this)) BackToTitle();
}

double GameManager::NextStepDue() const {
    return eng::kIdle;
}

void GameManager::BackToTitle() {
    // The cover goes up first so that it is there during the 0.2 s wait.
    if (auto* n = nowloading.get()) n->SetActive(true);
    SoundManager::PlaySound("Button");
    eng::GameObject* ads = world().Find("AdManager");
    // A missing ad object is only logged; the return to the title goes ahead.
    if (ads)
        world().SendMessage(ads, "ShowInterstitial");
    else
        eng::LogError("GameManager: no \"AdManager\" object for ShowInterstitial");
    StartSequence(Singleton::LoadLevelWithDelay("title"));
}

void GameManager::GoToEd() {
    eng::LogInfo("GotoEd");
    world().LoadScene("ed");
}

void GameManager::OnMoreAppClick() {
    SoundManager::PlaySound("Button");
    world().platform().OpenURL(Settings::appsURL);
}

void RotationLoading::Update() {
    // The step is per frame, not per second: at 60 frames a second a full turn takes 6 s.
    transform().localEulerAngles.z -= 1.0f;
}

void RotationLoading::Start() {
    StartSequence(ToTitle());
}

eng::Sequence RotationLoading::ToTitle() {
    co_await eng::Wait(5.0);
    world().LoadScene("title");
}

}  // namespace game

using game::GameManager;
using game::GUINowloading;
using game::RotationLoading;
using game::Singleton;

ENG_COMPONENT(Singleton) {
    t.Doc("The start-up object: kept once per process across scene loads.");
}
ENG_COMPONENT(GameManager) {
    t.Doc(
        "The room scene's controller: the back key, the way to the ending and the more-apps link.");
    t.Field("guiCommon", &GameManager::guiCommon, "the room's shared controls")
        .Field("nowloading", &GameManager::nowloading, "the loading cover")
        .Handler("BackToTitle", &GameManager::BackToTitle, "loads the title scene")
        .Handler("GoToEd", &GameManager::GoToEd, "loads the ending scene")
        .Handler("OnMoreAppClick", &GameManager::OnMoreAppClick, "opens the maker's other games");
}
ENG_COMPONENT(RotationLoading) {
    t.Doc("A loading indicator: turns one degree per frame and returns to the title after 5 s.");
}
ENG_COMPONENT(GUINowloading) {
    t.Doc("Marks a loading cover; the covers are plain objects that others show.");
}
