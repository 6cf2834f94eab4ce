/*
 * Fills in the words for sharing the game and hands them to the platform, either through its share
 * sheet or as web addresses to open. Both managers hold Japanese, English and chosen copies of
 * their texts: the first two come from the game file, and Awake picks the chosen ones by the
 * system language. Neither the constructor nor the static reset fills the chosen copies, so a
 * share needs Awake first. The sheet manager passes plain text, while the web manager keeps its
 * state in statics and escapes its text.
 */
#include "game/menus/sns_manager.h"

#include "engine/net/url_escape.h"
#include "engine/platform/platform.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/game_file.h"
#include "game/core/keep_one.h"

namespace game {

namespace {

// A missing world or platform counts as not Japanese, which makes English the fallback.
bool SystemIsJapanese() {
    eng::World* w = eng::World::Current();
    return w && w->hasPlatform() && w->platform().Language() == "ja";
}

const GameFile& Game() {
    return CurrentGameFile();
}

void Open(const std::string& url) {
    eng::World::Require().platform().OpenURL(url);
}

// A manager's four share fields, each in Japanese, in English and as chosen for the language:
// both managers fill and choose them by this one rule.
struct ShareFields {
    // The members are all string references, so the brace lists in StaticFields and FieldsOf must
    // keep this order: chosen, Japanese, English for each group. A swapped pair would still
    // compile and show the wrong text.
    std::string &name, &nameJa, &nameEn, &url, &urlJa, &urlEn, &user, &userJa, &userEn, &tag,
        &tagJa, &tagEn;

    void Fill(const ShareTexts& s) const {
        nameJa = s.name.ja;
        nameEn = s.name.en;
        urlJa = s.link.ja;
        urlEn = s.link.en;
        userJa = s.user.ja;
        userEn = s.user.en;
        tagJa = s.hashTag.ja;
        tagEn = s.hashTag.en;
    }
    void Choose(bool ja) const {
        name = ja ? nameJa : nameEn;
        url = ja ? urlJa : urlEn;
        user = ja ? userJa : userEn;
        tag = ja ? tagJa : tagEn;
    }
};

ShareFields StaticFields() {
    using M = SNSManager_;
    return {M::appName,        M::appName_ja, M::appName_en,  M::appURL,
            M::appURL_ja,      M::appURL_en,  M::twitterUser, M::twitterUser_ja,
            M::twitterUser_en, M::hashTag,    M::hashTag_ja,  M::hashTag_en};
}

ShareFields FieldsOf(SNSManager& m) {
    return {m.appName,        m.appName_ja, m.appName_en,  m.appURL,
            m.appURL_ja,      m.appURL_en,  m.twitterUser, m.twitterUser_ja,
            m.twitterUser_en, m.hashTag,    m.hashTag_ja,  m.hashTag_en};
}

}  // namespace

// Without a game file the language fields stay empty. Awake makes the choice later, so language
// fields changed in between still count.
SNSManager::SNSManager() {
    if (const GameFile* g = FindCurrentGameFile()) FieldsOf(*this).Fill(g->share);
}

void SNSManager::Awake() {
    ja_ = SystemIsJapanese();
    FieldsOf(*this).Choose(ja_);
}

void SNSManager::OnIntroduceClick() {
    OnShareClick(0, 0);
}

void SNSManager::OnShareClick(int32_t no) {
    OnShareClick(1, no);
}

// Mode 0 shares the introduction and ignores `no`; any other mode shares the result for `no`.
void SNSManager::OnShareClick(int32_t mode, int32_t no) {
    std::string text = mode != 0 ? GetResultString(no) : GetIntroduceString();
    Share(text, appURL);
}

void SNSManager::Share(const std::string& text, const std::string& url) {
    world().platform().Share(text, url);
}

// Works on a copy of the game file's texts. Tag and user get the chosen value in both language
// slots, so the pick by language inside FillShare cannot bring back the other one.
ShareTexts SNSManager::Words() const {
    ShareTexts s = Game().share;
    s.name = {appName_en, appName};
    s.hashTag = {hashTag, hashTag};
    s.user = {twitterUser, twitterUser};
    return s;
}

std::string SNSManager::GetNoString(int32_t no) {
    return RankPiece(Game().share, ja_, no);
}

std::string SNSManager::GetIntroduceString() {
    ShareTexts s = Words();
    return FillShare(s, s.introduce.In(ja_), ja_, "");
}

std::string SNSManager::GetResultString(int32_t no) {
    ShareTexts s = Words();
    return FillShare(s, s.result.In(ja_), ja_, GetNoString(no));
}

// Clears the chosen texts and refills the language ones; without a game file those become empty
// too. Init must run again before the next share.
void SNSManager_::ResetStatics() {
    instance = eng::ObjRef();
    appName.clear();
    appURL.clear();
    twitterUser.clear();
    hashTag.clear();
    ShareTexts s;
    if (const GameFile* g = FindCurrentGameFile()) s = g->web;
    StaticFields().Fill(s);
    ja_ = false;
}

ENG_STATIC_RESET(SNSManager_) {
    SNSManager_::ResetStatics();
}

// A copy that is not kept must not go on to Init, since the statics belong to the kept instance.
void SNSManager_::Awake() {
    if (!KeepOneInstance(*this, instance)) return;
    Init();
}

void SNSManager_::Init() {
    ja_ = SystemIsJapanese();
    StaticFields().Choose(ja_);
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

// `str` must arrive escaped, because it is pasted into the query as it stands.
void SNSManager_::CallTwitterSub(const std::string& str) {
    Open(Game().twitterUrl + "?text=" + str + "&url=" + GetLinkURL() + "&via=" + twitterUser);
}

// The text is dropped here: the address carries just the escaped link.
void SNSManager_::CallFacebookSub(const std::string&) {
    Open(Game().facebookUrl + "?u=" + GetLinkURL());
}

void SNSManager_::CallLineSub(const std::string& str) {
    // The space between text and link is written as %20 because both sides are already escaped.
    Open(Game().lineUrl + "?" + str + "%20" + GetLinkURL());
}

ShareTexts SNSManager_::Words() {
    ShareTexts s = Game().web;
    s.name = {appName_en, appName};
    s.hashTag = {hashTag, hashTag};
    s.user = {twitterUser, twitterUser};
    return s;
}

std::string SNSManager_::GetIntroduceString() {
    ShareTexts s = Words();
    return eng::EscapeURL(FillShare(s, s.introduce.In(ja_), ja_, ""));
}

std::string SNSManager_::GetNoString(int32_t no) {
    return RankPiece(Game().web, ja_, no);
}

std::string SNSManager_::GetResultString(int32_t no) {
    ShareTexts s = Words();
    // Escaping happens once, after filling. GetNoString therefore returns plain text; escaped
    // earlier, its percent signs would be escaped again, %20 turning into %2520.
    return eng::EscapeURL(FillShare(s, s.result.In(ja_), ja_, GetNoString(no)));
}

}  // namespace game

using game::SNSManager;
using game::SNSManager_;

ENG_COMPONENT(SNSManager) {
    t.Doc(
        "Sharing through the system share sheet: the title's introduction and the ending's result "
        "with the escape rank.");
    // The cast picks the one-argument overload; the bare name would be ambiguous with the
    // two-argument one.
    t.Handler("OnIntroduceClick", &SNSManager::OnIntroduceClick)
        .Handler("OnShareClick",
                 static_cast<void (SNSManager::*)(int32_t)>(&SNSManager::OnShareClick));
}
ENG_COMPONENT(SNSManager_) {
    t.Doc(
        "The web share pages of Twitter, Facebook and LINE, opened in the browser; the first one "
        "kept survives scene loads.");
}
