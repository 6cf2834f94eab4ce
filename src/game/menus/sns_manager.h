#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/game_object.h"
#include "game/core/game_file.h"

namespace game {

// Sharing through the system share sheet: the title's introduction and the ending's result
// with the escape rank, in the words of the game file's share.
class SNSManager : public eng::Component {
  public:
    std::string appName;
    std::string appName_ja;
    std::string appName_en;
    std::string appURL;
    std::string appURL_ja;
    std::string appURL_en;
    std::string twitterUser;
    std::string twitterUser_ja;
    std::string twitterUser_en;
    std::string hashTag;
    std::string hashTag_ja;
    std::string hashTag_en;

    SNSManager();
    void Awake() override;

    virtual void OnIntroduceClick();
    virtual void OnShareClick(int32_t no);
    virtual void OnShareClick(int32_t mode, int32_t no);
    virtual void Share(const std::string& text, const std::string& url);
    virtual std::string GetIntroduceString();
    virtual std::string GetResultString(int32_t no);
    virtual std::string GetNoString(int32_t no);

  private:
    // The share's words with the values chosen at creation.
    ShareTexts Words() const;
    bool ja_ = false;
};

// The web share pages of Twitter, Facebook and LINE, opened in the browser, in the words of
// the game file's web share. Process-wide: the
// first object kept survives scene loads and every later copy destroys itself.
class SNSManager_ : public eng::Component {
  public:
    static inline eng::ObjRef instance;
    static inline std::string appName;
    static inline std::string appName_ja;
    static inline std::string appName_en;
    static inline std::string appURL;
    static inline std::string appURL_ja;
    static inline std::string appURL_en;
    static inline std::string twitterUser;
    static inline std::string twitterUser_ja;
    static inline std::string twitterUser_en;
    static inline std::string hashTag;
    static inline std::string hashTag_ja;
    static inline std::string hashTag_en;

    void Awake() override;

    static void Init();
    static void CallTwitterTitle();
    static void CallFacebookTitle();
    static void CallLineTitle();
    static void CallTwitter(int32_t no);
    static void CallFacebook(int32_t no);
    static void CallLine(int32_t no);
    static std::string GetLinkURL();
    static void CallTwitterSub(const std::string& str);
    static void CallFacebookSub(const std::string& str);
    static void CallLineSub(const std::string& str);
    static std::string GetIntroduceString();
    static std::string GetNoString(int32_t no);
    static std::string GetResultString(int32_t no);
    // Restores the values of a fresh process.
    static void ResetStatics();

  private:
    static ShareTexts Words();
    static inline bool ja_ = false;
};

}  // namespace game
