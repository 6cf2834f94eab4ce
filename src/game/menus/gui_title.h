#pragma once

#include <string>

#include "engine/scene/game_object.h"

namespace game {

// The title screen: new game or continue (with the arrows between them), how-to, information,
// sharing and the more-apps link; its back key quits the application.
class GUITitle : public eng::Component {
  public:
    eng::ObjRef guiHowTo;
    eng::ObjRef guiInfomation;
    eng::ObjRef buttonNEWGAME;
    eng::ObjRef buttonCONTINUE;
    eng::ObjRef buttonArrowL;
    eng::ObjRef buttonArrowR;
    eng::ObjRef nowloading;
    // The question New Game asks over a saved game; without it New Game starts at once.
    eng::ObjRef askNewGame;
    // The question the back key asks on the bare title before the game quits; without it the
    // back key quits at once.
    eng::ObjRef askQuit;
    bool isSaved = false;
    bool isCleared = false;

    void Start() override;
    void Update() override;
    // Acts only on the back key, which is input.
    double NextStepDue() const override;
    virtual void OnInfomationClick();
    virtual void OnShareClick();
    virtual void OnLineClick();
    virtual void OnTwitterClick();
    virtual void OnFacebookClick();
    virtual void OnNewGameClick();
    virtual void OnNewGameYesClick();
    virtual void OnNewGameNoClick();
    // The back key that steps back, on the bare title: asks before quitting, or quits where
    // quitting offers its own way back.
    virtual void OnBackKey();
    virtual void OnQuitYesClick();
    virtual void OnQuitNoClick();
    virtual void OnContinueClick();
    virtual void OnArrowLRClick();
    virtual void OnHowToClick();
    virtual void OnMoreAppClick();
    virtual void ShowNewGame();
    virtual void ShowContinue();
};

// The how-to screen: opened with "START" before a new game (with the start button) or with
// "BACK" from the title's how-to button (without it).
class GUIHowTo : public eng::Component {
  public:
    eng::ObjRef guiTitle;
    eng::ObjRef buttonStart;
    eng::ObjRef buttonBack;
    eng::ObjRef nowloading;

    void Update() override;
    // Acts only on the back key, which is input.
    double NextStepDue() const override;
    virtual void Show(const std::string& mode);
    virtual void OnStartClick();
    virtual void OnBackClick();
};

// The information screen with the links to the maker's home page and the partner site.
class GUIinfomation : public eng::Component {
  public:
    eng::ObjRef guiTitle;
    eng::ObjRef buttonBack;
    eng::ObjRef buttonTellwick;
    eng::ObjRef buttonVexlo;

    void Update() override;
    // Acts only on the back key, which is input.
    double NextStepDue() const override;
    virtual void OnTellwickClick();
    virtual void OnVexloClick();
    virtual void OnBackClick();
};

// Sends a named message to the scene object of that name; a missing object is logged and the
// message is skipped.
void SendToNamed(eng::Component& from, const std::string& objectName, const std::string& message,
                 eng::MsgArg arg = {});

}  // namespace game
