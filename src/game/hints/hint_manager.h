#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace game {

// One entry of the hint table: the hint `id` is current while progress key `key` holds `v`.
class clsHintData {
  public:
    std::string id;
    std::string key;
    int32_t v;

    clsHintData(std::string id_, std::string key_, int32_t v_)
        : id(std::move(id_)), key(std::move(key_)), v(v_) {}
};

// The hint button's system on the room's "HintManager": finds the first current entry of the
// game file's hint table, asks for a rewarded video (or says there is no network) while the
// hint is locked, stores its unlock mark, and pages through the hint's "frameN" children. A
// hint's pages are made from its texts in the game file, in the look of `pageTemplate`, when
// it is first shown; a hint object the scene already has under `Hints` is shown as it is.
class HintManager : public eng::Component {
  public:
    static constexpr const char* kFallbackId = "hint999";
    static constexpr const char* kWatchedSuffix = "_isWatched";

    eng::ObjRef pHint;
    eng::ObjRef AdMessageBox;
    eng::ObjRef NoNetwork;
    eng::ObjRef HintDetail;
    eng::ObjRef Hints;
    std::vector<clsHintData> HintDatas;
    clsHintData keyData{kFallbackId, "", 0};
    std::string strKey;
    eng::ObjRef hint;
    int32_t frameidx = 0;
    int32_t framenum = 0;
    eng::ObjRef taptonext;
    eng::ObjRef taptoclose;
    eng::ObjRef objWhiteOut;
    // An object with a Text (and a UILocalizerText for its Japanese font size): where a page's
    // text stands and how it looks. Its own text never shows.
    eng::ObjRef pageTemplate;

    void Awake() override;
    void Update() override;
    // Idle unless an unlocked hint waits for a full-screen ad to close.
    double NextStepDue() const override;
    virtual void ShowHint();
    virtual void PushYES();
    virtual void PushNO();
    virtual void PushClose();
    virtual void CloseHint();
    virtual void ShowHintDetail();
    virtual void ShowNextFrame();
    // A tap anywhere on the hint screen: the next page, or closing on the last.
    void TapCard();

    // The game file's entries, in table order.
    static const std::vector<clsHintData>& Table();
    // The progress state that makes an entry's step needless (its `passedWhen`): the step only
    // prepares a later one that the player has already done another way. Gives nullptr for an
    // entry whose step is always needed.
    static const clsHintData* PassedWhen(const std::string& id);
    // The current entry for the progress values `value` gives: the first entry in table order
    // whose key holds its value and whose step is not passed; nullptr when none is current.
    // `read` is told each key read and its value.
    static const clsHintData* Current(
        const std::vector<clsHintData>& table,
        const std::function<int32_t(const std::string&)>& value,
        const std::function<void(const std::string&, int32_t)>& read = nullptr);

  private:
    // The hint's pages under `all`, made from the game file; nullptr when it has none.
    eng::GameObject* BuildPages(eng::GameObject& all, const std::string& id);
    bool CanShowHint();
    void _ShowHint();
    clsHintData GetKeyData();
    void HideAll();
    void ShowAdMessageBox();
    void HideAdMessageBox();
    void ShowNoNetwork();
    void HideNoNetwork();
    void HideHintDetail();
    void ShowFrame();
    void ShowAd();
    void ShowRewardFinished();
    void ShowRewardFailed();
    // Whether an advertisement covers the screen; the hint screen waits under none.
    bool AdCovers();

    // The hint screen waits for the advertisement over it to close.
    bool waitingForAd_ = false;

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
