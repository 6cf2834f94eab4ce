#include "game/menus/gui_title.h"

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/scene_flow.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"

namespace game {

namespace {

void SetActive(const eng::ObjRef& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

bool ActiveInHierarchy(const eng::ObjRef& o) {
    auto* g = o.get();
    return g && g->activeInHierarchy();
}

}  // namespace

void SendToNamed(eng::Component& from, const std::string& objectName, const std::string& message,
                 eng::MsgArg arg) {
    eng::GameObject* target = from.world().Find(objectName);
    if (!target) {
        eng::LogWarning(from.Type().name + " : no \"" + objectName + "\" object for " + message);
        return;
    }
    from.world().SendMessage(target, message, std::move(arg));
}

void GUITitle::Start() {
    SetActive(nowloading, false);
    gameObject().SetActive(true);
    isSaved = Settings::GetBool("isSaved", false);
    isCleared = Settings::GetBool("isCleared", false);
    if (isSaved)
        ShowContinue();
    else
        ShowNewGame();
    SetActive(buttonArrowL, isSaved);
    SetActive(buttonArrowR, isSaved);
}

double GUITitle::NextStepDue() const {
    return eng::kIdle;
}

void GUITitle::Update() {
    if (!BackKeyReleasedFor(*this)) return;
    // An open question is answered "no" by the back key; only the bare title quits.
    if (ActiveInHierarchy(askNewGame))
        OnNewGameNoClick();
    else
        world().platform().Quit();
}

void GUITitle::OnBackKey() {
    if (askQuit.get() && !world().platform().QuitOffersWayBack()) {
        SoundManager::PlaySound("Button");
        SetActive(askQuit, true);
        return;
    }
    world().platform().Quit();
}

void GUITitle::OnQuitYesClick() {
    SoundManager::PlaySound("Button");
    world().platform().Quit();
}

void GUITitle::OnQuitNoClick() {
    SoundManager::PlaySound("Button");
    SetActive(askQuit, false);
}

void GUITitle::ShowNewGame() {
    SetActive(buttonNEWGAME, true);
    SetActive(buttonCONTINUE, false);
}

void GUITitle::ShowContinue() {
    SetActive(buttonNEWGAME, false);
    SetActive(buttonCONTINUE, true);
}

void GUITitle::OnArrowLRClick() {
    SoundManager::PlaySound("Button");
    if (ActiveInHierarchy(buttonNEWGAME))
        ShowContinue();
    else
        ShowNewGame();
}

void GUITitle::OnNewGameClick() {
    if (isSaved && askNewGame.get()) {
        SoundManager::PlaySound("Button");
        SetActive(askNewGame, true);
        return;
    }
    OnNewGameYesClick();
}

void GUITitle::OnNewGameYesClick() {
    SetActive(askNewGame, false);
    gameObject().SetActive(false);
    SoundManager::PlaySound("Button");
    SetActive(guiHowTo, true);
    if (auto* h = guiHowTo.get()) world().SendMessage(h, "Show", std::string("START"));
}

void GUITitle::OnNewGameNoClick() {
    SoundManager::PlaySound("Button");
    SetActive(askNewGame, false);
}

void GUITitle::OnHowToClick() {
    SoundManager::PlaySound("Button");
    gameObject().SetActive(false);
    SetActive(guiHowTo, true);
    if (auto* h = guiHowTo.get()) world().SendMessage(h, "Show", std::string("BACK"));
}

void GUITitle::OnContinueClick() {
    SetActive(nowloading, true);
    SoundManager::PlaySound("Button");
    Settings::Load();
    StartSequence(Singleton::LoadLevelWithDelay("main"));
}

void GUITitle::OnInfomationClick() {
    SoundManager::PlaySound("Button");
    gameObject().SetActive(false);
    SetActive(guiInfomation, true);
}

void GUITitle::OnMoreAppClick() {
    SoundManager::PlaySound("Button");
    world().platform().OpenURL(Settings::appsURL);
}

void GUITitle::OnShareClick() {
    SoundManager::PlaySound("Button");
    SendToNamed(*this, "SNSManager", "OnIntroduceClick");
}

void GUITitle::OnLineClick() {
    SoundManager::PlaySound("Button");
}

void GUITitle::OnTwitterClick() {
    SoundManager::PlaySound("Button");
}

void GUITitle::OnFacebookClick() {
    SoundManager::PlaySound("Button");
}

double GUIHowTo::NextStepDue() const {
    return eng::kIdle;
}

void GUIHowTo::Update() {
    if (BackKeyReleasedFor(*this)) OnBackClick();
}

void GUIHowTo::Show(const std::string& mode) {
    SetActive(buttonStart, mode != "BACK");
    SetActive(buttonBack, true);
}

void GUIHowTo::OnStartClick() {
    SetActive(nowloading, true);
    SoundManager::PlaySound("Button");
    Settings::Delete();
    StartSequence(Singleton::LoadLevelWithDelay("main"));
}

void GUIHowTo::OnBackClick() {
    SoundManager::PlaySound("Button");
    gameObject().SetActive(false);
    SetActive(guiTitle, true);
}

double GUIinfomation::NextStepDue() const {
    return eng::kIdle;
}

void GUIinfomation::Update() {
    if (BackKeyReleasedFor(*this)) OnBackClick();
}

void GUIinfomation::OnTellwickClick() {
    SoundManager::PlaySound("Button");
    world().platform().OpenURL(Settings::homeURL);
}

void GUIinfomation::OnVexloClick() {
    SoundManager::PlaySound("Button");
    world().platform().OpenURL(Settings::vexloURL);
}

void GUIinfomation::OnBackClick() {
    SoundManager::PlaySound("Button");
    gameObject().SetActive(false);
    SetActive(guiTitle, true);
}

}  // namespace game

using game::GUIHowTo;
using game::GUIinfomation;
using game::GUITitle;

ENG_COMPONENT(GUITitle) {
    t.Field("guiHowTo", &GUITitle::guiHowTo)
        .Field("guiInfomation", &GUITitle::guiInfomation)
        .Field("buttonNEWGAME", &GUITitle::buttonNEWGAME)
        .Field("buttonCONTINUE", &GUITitle::buttonCONTINUE)
        .Field("buttonArrowL", &GUITitle::buttonArrowL)
        .Field("buttonArrowR", &GUITitle::buttonArrowR)
        .Field("nowloading", &GUITitle::nowloading)
        .Field("askNewGame", &GUITitle::askNewGame)
        .Field("askQuit", &GUITitle::askQuit)
        .Handler("OnInfomationClick", &GUITitle::OnInfomationClick)
        .Handler("OnShareClick", &GUITitle::OnShareClick)
        .Handler("OnLineClick", &GUITitle::OnLineClick)
        .Handler("OnTwitterClick", &GUITitle::OnTwitterClick)
        .Handler("OnFacebookClick", &GUITitle::OnFacebookClick)
        .Handler("OnNewGameClick", &GUITitle::OnNewGameClick)
        .Handler("OnNewGameYesClick", &GUITitle::OnNewGameYesClick)
        .Handler("OnNewGameNoClick", &GUITitle::OnNewGameNoClick)
        .Handler("OnBackKey", &GUITitle::OnBackKey)
        .Handler("OnQuitYesClick", &GUITitle::OnQuitYesClick)
        .Handler("OnQuitNoClick", &GUITitle::OnQuitNoClick)
        .Handler("OnContinueClick", &GUITitle::OnContinueClick)
        .Handler("OnArrowLRClick", &GUITitle::OnArrowLRClick)
        .Handler("OnHowToClick", &GUITitle::OnHowToClick)
        .Handler("OnMoreAppClick", &GUITitle::OnMoreAppClick)
        .Handler("ShowNewGame", &GUITitle::ShowNewGame)
        .Handler("ShowContinue", &GUITitle::ShowContinue);
}
ENG_COMPONENT(GUIHowTo) {
    t.Field("guiTitle", &GUIHowTo::guiTitle)
        .Field("buttonStart", &GUIHowTo::buttonStart)
        .Field("buttonBack", &GUIHowTo::buttonBack)
        .Field("nowloading", &GUIHowTo::nowloading)
        .Handler("Show", &GUIHowTo::Show)
        .Handler("OnStartClick", &GUIHowTo::OnStartClick)
        .Handler("OnBackClick", &GUIHowTo::OnBackClick);
}
ENG_COMPONENT(GUIinfomation) {
    t.Field("guiTitle", &GUIinfomation::guiTitle)
        .Field("buttonBack", &GUIinfomation::buttonBack)
        .Field("buttonTellwick", &GUIinfomation::buttonTellwick)
        .Field("buttonVexlo", &GUIinfomation::buttonVexlo)
        .Handler("OnTellwickClick", &GUIinfomation::OnTellwickClick)
        .Handler("OnVexloClick", &GUIinfomation::OnVexloClick)
        .Handler("OnBackClick", &GUIinfomation::OnBackClick);
}
