#pragma once

#include <cstdint>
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
// hint table, asks for a rewarded video (or says there is no network) while the hint is locked,
// stores its unlock mark, and pages through the hint's "frameN" children.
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

    void Awake() override;
    virtual void ShowHint();
    virtual void PushYES();
    virtual void PushNO();
    virtual void PushClose();
    virtual void CloseHint();
    virtual void ShowHintDetail();
    virtual void ShowNextFrame();

    // The 55 entries, in table order.
    static const std::vector<clsHintData>& Table();

  private:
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

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
