#include "game/hints/hint_manager.h"

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/world.h"
#include "game/ads/ad_manager.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/items/item_manager.h"

namespace game {

namespace {

void SetActive(const eng::ObjRef& ref, bool on) {
    if (eng::GameObject* o = ref.get()) o->SetActive(on);
}

bool ActiveInHierarchy(const eng::ObjRef& ref) {
    eng::GameObject* o = ref.get();
    return o && o->activeInHierarchy();
}

}  // namespace

const std::vector<clsHintData>& HintManager::Table() {
    static const std::vector<clsHintData> table = {
        {"hint1", "Maho_isCleared", 0},
        {"hint2", "Can_isCleared", 0},
        {"hint3", "SmallSafe_isCleared", 0},
        {"hint4", "isvBoard1", 1},
        {"hint5", "isvBoard2", 1},
        {"hint6", "isvBoard3", 1},
        {"hint7", "isvBoard4", 1},
        {"hint8", "Board_isCleared", 0},
        {"hint9", "isvKeyD1", 1},
        {"hint10", "D1_isUnlocked", 0},
        {"hint11", "isvKeyReizoU", 1},
        {"hint12", "ReizoU_isUnlocked", 0},
        {"hint13", "ReizoU_isCleared", 0},
        {"hint14", "isvLamp", 1},
        {"hint15", "issLamp", 0},
        {"hint16", "isOnLamp", 0},
        {"hint17", "ReizoU2_isCleared", 0},
        {"hint18", "isvKeyD3", 1},
        {"hint19", "D3_isUnlocked", 0},
        {"hint20", "Bin_isCleared", 0},
        {"hint21", "isvScrewDriver", 1},
        {"hint22", "Shassis_isDetached", 0},
        {"hint23", "isvBattery", 1},
        {"hint24", "issBattery", 0},
        {"hint25", "CarSwitch_isPushed", 0},
        {"hint26", "Kiban_isCleared", 0},
        {"hint27", "Kiban_isDetached", 0},
        {"hint28", "isvKeyDoor", 1},
        {"hint29", "Door_isUnlocked", 0},
        {"hint30", "Woodbox1_isCleared", 0},
        {"hint31", "isvCard", 1},
        {"hint32", "issCard", 0},
        {"hint33", "Safe_isCleared", 0},
        {"hint34", "isvGun", 1},
        {"hint35", "issGun", 0},
        {"hint36", "isvKeyD2", 1},
        {"hint37", "D2_isUnlocked", 0},
        {"hint38", "isvKeyReizoD", 1},
        {"hint39", "ReizoD_isUnlocked", 0},
        {"hint40", "isvMemo1", 1},
        {"hint41", "ReizoD_isCleared", 0},
        {"hint42", "isvBaar", 1},
        {"hint43", "Nail_isAllDetached", 0},
        {"hint44", "PicPic_isCleared", 0},
        {"hint45", "ReizoDHacchi_isOpened", 0},
        {"hint46", "Woodbox2_isCleared", 0},
        {"hint47", "isvEye1", 1},
        {"hint48", "Flag_isCleared", 0},
        {"hint49", "isvEye2", 1},
        {"hint50", "Moai_isCleared", 0},
        {"hint51", "isvKeyLast", 1},
        {"hint52", "Last_isUnlocked", 0},
        {"hint53", "isvMemo2", 1},
        {"hint54", "Hacchi_isCleared", 0},
        {"hint55", "Hacchi_isCleared", 1},
    };
    return table;
}

const clsHintData* HintManager::PassedWhen(const std::string& id) {
    static const std::vector<clsHintData> passed = {
        // The battery only lights the car's lamps, whose colours the circuit board asks for.
        {"hint23", "Kiban_isCleared", 1},
        {"hint24", "Kiban_isCleared", 1},
        {"hint25", "Kiban_isCleared", 1},
        // The notes only draw the answers of the crisper and of the brass hatch.
        {"hint40", "ReizoD_isCleared", 1},
        {"hint53", "Hacchi_isCleared", 1},
    };
    for (const auto& p : passed)
        if (p.id == id) return &p;
    return nullptr;
}

const clsHintData* HintManager::Current(
    const std::vector<clsHintData>& table, const std::function<int32_t(const std::string&)>& value,
    const std::function<void(const std::string&, int32_t)>& read) {
    auto get = [&](const std::string& key) {
        int32_t v = value(key);
        if (read) read(key, v);
        return v;
    };
    for (const auto& entry : table) {
        if (get(entry.key) != entry.v) continue;
        const clsHintData* passed = PassedWhen(entry.id);
        if (passed && get(passed->key) == passed->v) continue;
        return &entry;
    }
    return nullptr;
}

void HintManager::Awake() {
    eng::LogInfo("HintManager Start.");
    gameObject().SetActive(true);
    HideAll();
    HintDatas.clear();
    for (const auto& entry : Table())
        HintDatas.push_back(entry);
    SetActive(pHint, true);
}

bool HintManager::CanShowHint() {
    return !waitingForAd_ && !ActiveInHierarchy(AdMessageBox) && !ActiveInHierarchy(NoNetwork) &&
           !ActiveInHierarchy(HintDetail);
}

bool HintManager::AdCovers() {
    eng::GameObject* obj = world().Find("AdManager");
    AdManager* ads = obj ? obj->GetComponent<AdManager>() : nullptr;
    return ads && ads->FullScreenOpen();
}

void HintManager::Update() {
    if (waitingForAd_ && !AdCovers()) {
        waitingForAd_ = false;
        ShowHintDetail();
    }
}

double HintManager::NextStepDue() const {
    return waitingForAd_ ? 0 : eng::kIdle;
}

void HintManager::ShowHint() {
    if (!CanShowHint() || ActiveInHierarchy(objWhiteOut)) return;
    SoundManager::PlaySound("ItemSelect");
    _ShowHint();
}

void HintManager::_ShowHint() {
    ItemManager::CloseDetail();
    keyData = GetKeyData();
    strKey = keyData.id + kWatchedSuffix;
    eng::LogInfo(strKey);
    if (keyData.id == kFallbackId) return;
    bool reachable = world().platform().NetworkReachable();
    int32_t watched = world().prefs().GetInt(strKey, 0);
    if (watched != 0)
        ShowHintDetail();
    else if (reachable)
        ShowAdMessageBox();
    else
        ShowNoNetwork();
}

clsHintData HintManager::GetKeyData() {
    const clsHintData* found = Current(
        HintDatas, [](const std::string& key) { return Settings::Get(key); },
        [](const std::string& key, int32_t v) { eng::LogInfo(key + "=" + std::to_string(v)); });
    return found ? *found : clsHintData(kFallbackId, "", 0);
}

void HintManager::PushYES() {
    ShowAd();
    HideAdMessageBox();
}

void HintManager::PushNO() {
    SoundManager::PlaySound("ItemSelect");
    CloseHint();
}

void HintManager::PushClose() {
    SoundManager::PlaySound("Arrow");
    CloseHint();
}

void HintManager::CloseHint() {
    HideAll();
}

void HintManager::HideAll() {
    waitingForAd_ = false;
    HideAdMessageBox();
    HideHintDetail();
    HideNoNetwork();
}

void HintManager::ShowAdMessageBox() {
    SetActive(AdMessageBox, true);
}

void HintManager::HideAdMessageBox() {
    SetActive(AdMessageBox, false);
}

void HintManager::ShowNoNetwork() {
    SetActive(NoNetwork, true);
}

void HintManager::HideNoNetwork() {
    SetActive(NoNetwork, false);
}

void HintManager::HideHintDetail() {
    SetActive(HintDetail, false);
    if (eng::GameObject* all = Hints.get())
        for (auto& child : all->children())
            child->SetActive(false);
}

void HintManager::ShowAd() {
    eng::GameObject* obj = world().Find("AdManager");
    AdManager* ads = obj ? obj->GetComponent<AdManager>() : nullptr;
    if (!ads) return;
    // The video may end after this room is gone; its actions then do nothing.
    std::weak_ptr<bool> alive = alive_;
    auto failed = [this, alive] {
        if (!alive.expired()) ShowRewardFailed();
    };
    auto finished = [this, alive] {
        if (!alive.expired()) ShowRewardFinished();
    };
    if (ads->IsLoadedReward1())
        ads->ShowReward1(failed, finished, nullptr);
    else
        ShowRewardFailed();
}

void HintManager::ShowRewardFinished() {
    eng::LogInfo("Video completed. Offer a reward to the player.");
    world().prefs().SetInt(strKey, 1);
    ShowHintDetail();
}

void HintManager::ShowRewardFailed() {
    eng::LogInfo("Video failed to show.");
    world().SendMessage(world().Find("AdManager"), "ShowInterstitial");
    world().prefs().SetInt(strKey, 1);
    ShowHintDetail();
}

void HintManager::ShowHintDetail() {
    // Under a video or an interstitial the hint's words would show through its dimmed cover.
    if (AdCovers()) {
        HideHintDetail();
        waitingForAd_ = true;
        return;
    }
    eng::GameObject* all = Hints.get();
    eng::GameObject* shown = all ? all->FindChild(keyData.id) : nullptr;
    if (!shown) {
        // A screen with no pages would only trap the player; the unlock mark stays.
        eng::LogError("HintManager: no hint object \"" + keyData.id + "\" under Hints");
        HideHintDetail();
        return;
    }
    SetActive(HintDetail, true);
    for (auto& child : all->children())
        child->SetActive(false);
    hint = shown;
    shown->SetActive(true);
    frameidx = 1;
    framenum = static_cast<int32_t>(shown->childCount());
    ShowFrame();
}

void HintManager::ShowFrame() {
    eng::GameObject* shown = hint.get();
    if (!shown) return;
    std::string page = "frame" + std::to_string(frameidx);
    for (auto& child : shown->children()) {
        child->SetActive(child->name() == page);
        if (child->name().rfind("frame", 0) != 0) eng::LogError("Hint frame index error.000");
    }
    bool last = frameidx == framenum;
    SetActive(taptonext, !last);
    SetActive(taptoclose, last);
}

void HintManager::TapCard() {
    if (ActiveInHierarchy(taptonext))
        ShowNextFrame();
    else if (ActiveInHierarchy(taptoclose))
        PushClose();
}

void HintManager::ShowNextFrame() {
    SoundManager::PlaySound("Arrow");
    ++frameidx;
    if (frameidx > framenum) eng::LogError("Hint frame index error.001");
    ShowFrame();
}

}  // namespace game

using game::HintManager;

ENG_COMPONENT(HintManager) {
    t.Doc(
         "The hint button's system on the room's \"HintManager\": finds the first current entry of "
         "the hint table, asks for a rewarded video (or says there is no network) while the hint "
         "is locked, stores its unlock mark, and pages through the hint's \"frameN\" children.")
        .Keys("reads the keys of the hint table; writes `<hint>_isWatched`.");
    t.Field("pHint", &HintManager::pHint, "the hint screen")
        .Field("AdMessageBox", &HintManager::AdMessageBox, "the question before the video")
        .Field("NoNetwork", &HintManager::NoNetwork, "the message shown without a network")
        .Field("HintDetail", &HintManager::HintDetail, "the object of the hint pages")
        .Field("Hints", &HintManager::Hints,
               "the object whose children are the hints, by id (`hint1`, ...)")
        .Field("taptonext", &HintManager::taptonext, "the \"tap for the next page\" line")
        .Field("taptoclose", &HintManager::taptoclose, "the \"tap to close\" line")
        .Field("objWhiteOut", &HintManager::objWhiteOut,
               "the explosion's cover; no hint while it shows")
        .Handler("ShowHint", &HintManager::ShowHint,
                 "opens the hint screen on the current hint (the hint button sends it)")
        .Handler("PushYES", &HintManager::PushYES,
                 "the player agrees to watch the video for the hint")
        .Handler("PushNO", &HintManager::PushNO, "the player declines")
        .Handler("PushClose", &HintManager::PushClose, "closes the hint screen")
        .Handler("CloseHint", &HintManager::CloseHint, "closes the hint screen")
        .Handler("ShowHintDetail", &HintManager::ShowHintDetail,
                 "shows the pages of the unlocked hint")
        .Handler("ShowNextFrame", &HintManager::ShowNextFrame, "the next page")
        .Handler("TapCard", &HintManager::TapCard,
                 "a tap on the page: the next page, or closing on the last");
}
