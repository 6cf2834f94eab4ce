#include "game/menus/sns_manager.h"

#include "engine/net/url_escape.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/config.h"
#include "game/core/keep_one.h"

namespace game {

namespace {

bool SystemIsJapanese() {
    eng::World* w = eng::World::Current();
    return w && w->hasPlatform() && w->platform().Language() == "ja";
}

// The rank piece of both components: nothing without a rank.
std::string RankPiece(bool ja, int32_t no) {
    if (no == -1) return "";
    return ja ? std::to_string(no) + "番目に" : " No." + std::to_string(no);
}

void Open(const std::string& url) {
    eng::World::Require().platform().OpenURL(url);
}

}  // namespace

SNSManager::SNSManager() : appURL_ja(config::kAppUrlJa), appURL_en(config::kAppUrlEn) {}

void SNSManager::Awake() {
    ja_ = SystemIsJapanese();
    appName = ja_ ? appName_ja : appName_en;
    appURL = ja_ ? appURL_ja : appURL_en;
    twitterUser = ja_ ? twitterUser_ja : twitterUser_en;
    hashTag = ja_ ? hashTag_ja : hashTag_en;
}

void SNSManager::OnIntroduceClick() {
    OnShareClick(0, 0);
}

void SNSManager::OnShareClick(int32_t no) {
    OnShareClick(1, no);
}

void SNSManager::OnShareClick(int32_t mode, int32_t no) {
    std::string text = mode != 0 ? GetResultString(no) : GetIntroduceString();
    Share(text, appURL);
}

void SNSManager::Share(const std::string& text, const std::string& url) {
    world().platform().Share(text, url);
}

std::string SNSManager::GetNoString(int32_t no) {
    return RankPiece(ja_, no);
}

std::string SNSManager::GetIntroduceString() {
    if (ja_)
        return "アプリ【" + appName + "】で遊びませんか？ " + hashTag + " " + twitterUser + " ";
    return " APP [" + appName_en + "]  Enjoy play together!! " + hashTag + " " + twitterUser + " ";
}

std::string SNSManager::GetResultString(int32_t no) {
    if (ja_)
        return "アプリ【" + appName + "】　謎の部屋から" + GetNoString(no) + "無事脱出しました！ " +
               hashTag + " " + twitterUser + " ";
    return " APP [" + appName_en + "]  I escaped from the locked room." + GetNoString(no) + " " +
           hashTag + " " + twitterUser + " ";
}

void SNSManager_::ResetStatics() {
    instance = eng::ObjRef();
    appName.clear();
    appName_ja = "脱出ゲーム MOTHLIGHT3";
    appName_en = "Room Escape MOTHLIGHT3";
    appURL.clear();
    appURL_ja = config::kAppUrlJa;
    appURL_en = config::kAppUrlEn;
    twitterUser.clear();
    twitterUser_ja = "quillfen";
    twitterUser_en = "quillfen";
    hashTag.clear();
    hashTag_ja = "#MOTHLIGHT";
    hashTag_en = "#MOTHLIGHT";
    ja_ = false;
}

ENG_STATIC_RESET(SNSManager_) {
    SNSManager_::ResetStatics();
}

void SNSManager_::Awake() {
    if (!KeepOneInstance(*this, instance)) return;
    Init();
}

void SNSManager_::Init() {
    ja_ = SystemIsJapanese();
    appName = ja_ ? appName_ja : appName_en;
    appURL = ja_ ? appURL_ja : appURL_en;
    twitterUser = ja_ ? twitterUser_ja : twitterUser_en;
    hashTag = ja_ ? hashTag_ja : hashTag_en;
}

void SNSManager_::CallTwitterTitle() {
    CallTwitterSub(GetIntroduceString());
}

void SNSManager_::CallFacebookTitle() {
    CallFacebookSub(GetIntroduceString());
}

void SNSManager_::CallLineTitle() {
    CallLineSub(GetIntroduceString());
}

void SNSManager_::CallTwitter(int32_t no) {
    CallTwitterSub(GetResultString(no));
}

void SNSManager_::CallFacebook(int32_t no) {
    CallFacebookSub(GetResultString(no));
}

void SNSManager_::CallLine(int32_t no) {
    CallLineSub(GetResultString(no));
}

std::string SNSManager_::GetLinkURL() {
    return eng::EscapeURL(appURL);
}

void SNSManager_::CallTwitterSub(const std::string& str) {
    Open(std::string(config::kTwitterIntentUrl) + "?text=" + str + "&url=" + GetLinkURL() +
         "&via=" + twitterUser);
}

void SNSManager_::CallFacebookSub(const std::string&) {
    Open(std::string(config::kFacebookSharerUrl) + "?u=" + GetLinkURL());
}

void SNSManager_::CallLineSub(const std::string& str) {
    Open(std::string(config::kLineMessageUrl) + "?" + str + "%20" + GetLinkURL());
}

std::string SNSManager_::GetIntroduceString() {
    std::string text = ja_ ? "アプリ【" + appName + "】で遊びませんか？ " + hashTag
                           : " APP [" + appName_en + "]  Enjoy play together!! " + hashTag;
    return eng::EscapeURL(text);
}

std::string SNSManager_::GetNoString(int32_t no) {
    return RankPiece(ja_, no);
}

std::string SNSManager_::GetResultString(int32_t no) {
    std::string text = ja_ ? "アプリ【" + appName + "】　謎の部屋から" + GetNoString(no) +
                                 "無事脱出しました！ " + hashTag
                           : " APP [" + appName_en + "]  I escaped from the locked room." +
                                 GetNoString(no) + " " + hashTag;
    return eng::EscapeURL(text);
}

}  // namespace game

using game::SNSManager;
using game::SNSManager_;

ENG_COMPONENT(SNSManager) {
    t.Doc(
        "Sharing through the system share sheet: the title's introduction and the ending's result "
        "with the escape rank.");
    t.Handler("OnIntroduceClick", &SNSManager::OnIntroduceClick)
        .Handler("OnShareClick",
                 static_cast<void (SNSManager::*)(int32_t)>(&SNSManager::OnShareClick));
}
ENG_COMPONENT(SNSManager_) {
    t.Doc(
        "The web share pages of Twitter, Facebook and LINE, opened in the browser; the first one "
        "kept survives scene loads.");
}
