/*
 * Drives the title screen and the two screens opened from it, how-to and information. They take
 * turns: opening one deactivates the title's own object, and its OnBackClick deactivates itself
 * and activates `guiTitle` again. A new game passes through the how-to screen, where OnStartClick
 * deletes the save and loads "main", while Continue loads the save and goes to "main" directly.
 * SendToNamed is shared with other menus and reaches scene objects by name.
 */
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

// Unset references are ignored, which is what makes the question boxes and covers optional in the
// scene.
void SetActive(const eng::ObjRef& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

// An unset reference counts as not active, so a question box the scene does not have is never
// taken for an open one.
bool ActiveInHierarchy(const eng::ObjRef& o) {
    auto* g = o.get();
    return g && g->activeInHierarchy();
}

}  // namespace

void SendToNamed(eng::Component& from, const std::string& objectName, const std::string& message,
                 eng::MsgArg arg) {
    // The target is looked up by name on each call and no pointer is kept, so nothing can go stale
    // between scenes. The warning begins with the sender's type, for example: edManager : no
    // "SNSManager" object for OnShareClick.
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
    // Both flags default to false, so a first run shows New Game. The values are kept in members,
    // and OnNewGameClick later relies on this `isSaved` instead of reading the setting again.
    isSaved = Settings::GetBool("isSaved", false);
    isCleared = Settings::GetBool("isCleared", false);
    if (isSaved)
        ShowContinue();
    else
        ShowNewGame();
    // The arrows appear only with a save. Without one there is nothing to continue, and the arrows
    // would let the player switch to Continue anyway.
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
    // In the browser too: quitting there goes back to the page before the game's.
    if (askQuit.get()) {
        // With a question box in the scene, this call only opens it; the game quits from
        // OnQuitYesClick, and OnQuitNoClick just closes the box.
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

// Together with ShowContinue this keeps exactly one of the two buttons active. OnArrowLRClick
// reads that state back from the button, so both must be set each time.
void GUITitle::ShowNewGame() {
    SetActive(buttonNEWGAME, true);
    SetActive(buttonCONTINUE, false);
}

void GUITitle::ShowContinue() {
    SetActive(buttonNEWGAME, false);
    SetActive(buttonCONTINUE, true);
}

// Left and right share this handler because there are only two choices: a step either way lands on
// the other one.
void GUITitle::OnArrowLRClick() {
    SoundManager::PlaySound("Button");
    if (ActiveInHierarchy(buttonNEWGAME))
        ShowContinue();
    else
        ShowNewGame();
}

// The question is asked only when there is a save to lose and the scene has a box for it.
// Otherwise the click counts as a yes, and OnNewGameYesClick plays the button sound, so it is not
// played here.
void GUITitle::OnNewGameClick() {
    if (isSaved && askNewGame.get()) {
        SoundManager::PlaySound("Button");
        SetActive(askNewGame, true);
        return;
    }
    OnNewGameYesClick();
}

// Nothing is deleted yet. The save survives until the start button of the how-to screen, so a
// player who goes back from there can still continue.
void GUITitle::OnNewGameYesClick() {
    SetActive(askNewGame, false);
    gameObject().SetActive(false);
    SoundManager::PlaySound("Button");
    // "START" makes GUIHowTo::Show bring up the start button, which may still be hidden from an
    // earlier visit in "BACK" mode.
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
    // "BACK" hides the start button, so a player who only wants to read the instructions cannot
    // start a new game from there and lose the save.
    if (auto* h = guiHowTo.get()) world().SendMessage(h, "Show", std::string("BACK"));
}

// The settings are loaded before the scene change begins, so "main" starts with the saved state in
// place. Unlike the how-to and information paths, the title stays active here, under the loading
// cover.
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
    // Introduces the game and carries no argument, unlike the ending's share, which sends the
    // rank.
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

// Any mode other than "BACK" shows the start button, not just "START". The back button is shown in
// both modes, so the player can leave either way.
void GUIHowTo::Show(const std::string& mode) {
    SetActive(buttonStart, mode != "BACK");
    SetActive(buttonBack, true);
}

// The point of no return for an old save: it is deleted before "main" loads, so the new game does
// not pick it up.
void GUIHowTo::OnStartClick() {
    SetActive(nowloading, true);
    SoundManager::PlaySound("Button");
    Settings::Delete();
    StartSequence(Singleton::LoadLevelWithDelay("main"));
}

void GUIHowTo::OnBackClick() {
    SoundManager::PlaySound("Button");
    gameObject().SetActive(false);
    // `guiTitle` has to be set in the scene; if it is not, this screen closes and nothing takes
    // its place.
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
    // The link opens without closing this screen, so the player finds it as it was on coming back.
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
    t.Doc(
         "The title screen: new game or continue (with the arrows between them), how-to, "
         "information, sharing and the more-apps link; its back key asks before quitting.")
        .Keys("reads the save state's `isSaved` and `isCleared`.");
    t.Field("guiHowTo", &GUITitle::guiHowTo, "the how-to screen")
        .Field("guiInfomation", &GUITitle::guiInfomation, "the information screen")
        .Field("buttonNEWGAME", &GUITitle::buttonNEWGAME, "the new-game button")
        .Field("buttonCONTINUE", &GUITitle::buttonCONTINUE, "the continue button")
        .Field("buttonArrowL", &GUITitle::buttonArrowL, "the left arrow between them")
        .Field("buttonArrowR", &GUITitle::buttonArrowR, "the right arrow")
        .Field("nowloading", &GUITitle::nowloading, "the loading cover")
        .Field("askNewGame", &GUITitle::askNewGame,
               "the question New Game asks over a saved game (none: it starts at once)")
        .Field("askQuit", &GUITitle::askQuit,
               "the question the back key asks before quitting (none: it quits at once)")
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
        .Handler("ShowNewGame", &GUITitle::ShowNewGame, "shows the New Game button")
        .Handler("ShowContinue", &GUITitle::ShowContinue, "shows the Continue button");
}
// The name "Show" must match the message text GUITitle sends when it opens this screen, and the
// string that comes with it is the mode.
ENG_COMPONENT(GUIHowTo) {
    t.Doc(
        "The how-to screen: opened with \"START\" before a new game (with the start button) or "
        "with \"BACK\" from the title's how-to button.");
    t.Field("guiTitle", &GUIHowTo::guiTitle, "the title screen")
        .Field("buttonStart", &GUIHowTo::buttonStart, "the start button")
        .Field("buttonBack", &GUIHowTo::buttonBack, "the back button")
        .Field("nowloading", &GUIHowTo::nowloading, "the loading cover")
        .Handler("Show", &GUIHowTo::Show, "\"START\" or \"BACK\": opens the screen in that mode")
        .Handler("OnStartClick", &GUIHowTo::OnStartClick)
        .Handler("OnBackClick", &GUIHowTo::OnBackClick);
}
ENG_COMPONENT(GUIinfomation) {
    t.Doc("The information screen with the links to the maker's home page and the partner site.");
    t.Field("guiTitle", &GUIinfomation::guiTitle, "the title screen")
        .Field("buttonBack", &GUIinfomation::buttonBack, "the back button")
        .Field("buttonTellwick", &GUIinfomation::buttonTellwick, "the maker's link")
        .Field("buttonVexlo", &GUIinfomation::buttonVexlo, "the partner's link")
        .Handler("OnTellwickClick", &GUIinfomation::OnTellwickClick)
        .Handler("OnVexloClick", &GUIinfomation::OnVexloClick)
        .Handler("OnBackClick", &GUIinfomation::OnBackClick);
}
