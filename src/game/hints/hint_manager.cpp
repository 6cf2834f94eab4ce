/*
 * Takes the player from the hint button to the text of the hint that fits the current progress.
 * ShowHint picks the entry and keeps it in keyData and strKey, which the later steps and ad
 * callbacks rely on; then it opens the pages, the question before the video, or the no-network
 * message. After the ad, the callbacks store the unlock mark and go on to ShowHintDetail. If an ad
 * still covers the screen there, waitingForAd_ is set and Update tries again once the ad is gone.
 */
#include "game/hints/hint_manager.h"

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"
#include "game/ads/ad_manager.h"
#include "game/core/game_file.h"
#include "game/core/settings.h"
#include "game/core/sound_manager.h"
#include "game/items/item_manager.h"
#include "game/views/screen_fit.h"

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

namespace {

// The current game file's table in the form the hint button reads, made again when another
// file is current. It holds the file, so the pointer compared is never of a freed one.
struct TableOf {
    std::shared_ptr<const GameFile> file;
    std::vector<clsHintData> table, passed;
};

// Table and PassedWhen hand out references and pointers into this static, so they hold only until
// a call finds another game file current and replaces it.
const TableOf& Tables() {
    static TableOf t;
    std::shared_ptr<const GameFile> now = GameFileFor(eng::World::Require().contentDir());
    if (now != t.file) {
        t = TableOf{now, {}, {}};
        for (const HintEntry& h : now->hints) {
            t.table.emplace_back(h.id, h.when.key, h.when.value);
            // Only entries with a passedWhen get a row here, so finding no row means that the step
            // is always needed.
            if (h.passedWhen) t.passed.emplace_back(h.id, h.passedWhen->key, h.passedWhen->value);
        }
    }
    return t;
}

}  // namespace

const std::vector<clsHintData>& HintManager::Table() {
    return Tables().table;
}

const clsHintData* HintManager::PassedWhen(const std::string& id) {
    for (const auto& p : Tables().passed)
        if (p.id == id) return &p;
    return nullptr;
}

// Example: hint1 wants A = 1 and hint2 wants B = 0. With A at 1 and B at 0, hint1 is returned; if
// hint1 also has passedWhen C = 2 and C is 2, the scan moves on to hint2. The result points into
// the given table and lives no longer than it does.
const clsHintData* HintManager::Current(
    const std::vector<clsHintData>& table, const std::function<int32_t(const std::string&)>& value,
    const std::function<void(const std::string&, int32_t)>& read) {
    // Both kinds of key are read through this, so read hears of each one; a passed key is read
    // only after the entry's own key matched.
    auto get = [&](const std::string& key) {
        int32_t v = value(key);
        if (read) read(key, v);
        return v;
    };
    for (const auto& entry : table) {
        if (get(entry.key) != entry.v) continue;
        // Looked up by id in the current game file, even when the given table is a copy such as
        // HintDatas.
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
    // Cleared first so that a filled list does not get its entries twice. The list is a copy, so
    // GetKeyData keeps using the entries read here.
    HintDatas.clear();
    for (const auto& entry : Table())
        HintDatas.push_back(entry);
    SetActive(pHint, true);
}

// A hint waiting for an ad counts as open: another tap must not choose a new keyData under it. An
// unset reference counts as not showing.
bool HintManager::CanShowHint() {
    return !waitingForAd_ && !ActiveInHierarchy(AdMessageBox) && !ActiveInHierarchy(NoNetwork) &&
           !ActiveInHierarchy(HintDetail);
}

bool HintManager::AdCovers() {
    eng::GameObject* obj = world().Find("AdManager");
    AdManager* ads = obj ? obj->GetComponent<AdManager>() : nullptr;
    // Without an ad manager nothing covers the screen, so a wait ends at the next Update.
    return ads && ads->FullScreenOpen();
}

void HintManager::Update() {
    if (waitingForAd_ && !AdCovers()) {
        // Cleared before the call because ShowHintDetail checks for an ad itself and may set the
        // flag again.
        waitingForAd_ = false;
        ShowHintDetail();
    }
}

double HintManager::NextStepDue() const {
    // The 0 keeps steps coming during the wait, since Update is what notices that the ad has
    // closed.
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
    // For hint1 this gives hint1_isWatched. It stays in the member because the ad callbacks write
    // the mark later.
    strKey = keyData.id + kWatchedSuffix;
    eng::LogInfo(strKey);
    // No entry is current, so no panel opens and no ad is offered.
    if (keyData.id == kFallbackId) return;
    bool reachable = world().platform().NetworkReachable();
    int32_t watched = world().prefs().GetInt(strKey, 0);
    // The mark is tested before the network, so an unlocked hint opens offline too.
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
    // Returns a copy, so keyData does not depend on the list it came from.
    return found ? *found : clsHintData(kFallbackId, "", 0);
}

void HintManager::PushYES() {
    // ShowAd can fail at once and already show the pages or start waiting. Only the question is
    // hidden afterwards, because HideAll would undo that result.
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
    // Without this, Update would open the pages after the player had closed the screen.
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
    // The weak pointer expires with alive_, a member of this component, so the callbacks touch
    // this only while it exists.
    auto failed = [this, alive] {
        if (!alive.expired()) ShowRewardFailed();
    };
    auto finished = [this, alive] {
        if (!alive.expired()) ShowRewardFinished();
    };
    // With no video loaded the failure path runs right here, before ShowAd returns.
    if (ads->IsLoadedReward1())
        ads->ShowReward1(failed, finished, nullptr);
    else
        ShowRewardFailed();
}

void HintManager::ShowRewardFinished() {
    eng::LogInfo("Video completed. Offer a reward to the player.");
    // Stored before the pages are shown, so the hint stays unlocked even if they have to wait or
    // cannot be built.
    world().prefs().SetInt(strKey, 1);
    ShowHintDetail();
}

void HintManager::ShowRewardFailed() {
    eng::LogInfo("Video failed to show.");
    // Asked for before ShowHintDetail, so that an interstitial that opens at once is seen by
    // AdCovers and the pages wait for it. The hint is unlocked on this path as well.
    world().SendMessage(world().Find("AdManager"), "ShowInterstitial");
    world().prefs().SetInt(strKey, 1);
    ShowHintDetail();
}

// Needs keyData from _ShowHint. It ends in one of three ways: waiting under an ad, hidden with an
// error when there are no pages, or on the first page.
void HintManager::ShowHintDetail() {
    // Under a video or an interstitial the hint's words would show through its dimmed cover.
    if (AdCovers()) {
        HideHintDetail();
        waitingForAd_ = true;
        return;
    }
    eng::GameObject* all = Hints.get();
    eng::GameObject* shown = all ? all->FindChild(keyData.id) : nullptr;
    // Built pages stay under Hints under the hint's id, so the next opening finds them and does
    // not build them again.
    if (!shown && all) shown = BuildPages(*all, keyData.id);
    if (!shown) {
        // A screen with no pages would only trap the player; the unlock mark stays.
        eng::LogError("HintManager: no pages for the hint \"" + keyData.id + "\"");
        HideHintDetail();
        return;
    }
    SetActive(HintDetail, true);
    // all cannot be null here, because shown can only have come from it.
    for (auto& child : all->children())
        child->SetActive(false);
    hint = shown;
    shown->SetActive(true);
    // Pages count from 1 and each child counts as one: with frame1 to frame3, framenum is 3 and
    // frame3 is the last page.
    frameidx = 1;
    framenum = static_cast<int32_t>(shown->childCount());
    ShowFrame();
}

// Each check that can fail comes before the first CreateObject. An empty hint object left behind
// would be found by FindChild next time and shown without pages.
eng::GameObject* HintManager::BuildPages(eng::GameObject& all, const std::string& id) {
    const HintEntry* entry = CurrentGameFile().FindHint(id);
    if (!entry) return nullptr;
    bool ja = IsJapanese();
    const std::vector<std::string>* pages = &entry->Pages(ja);
    if (pages->empty()) {
        pages = &entry->Pages(!ja);
        if (pages->empty()) return nullptr;
        eng::LogError("HintManager: the hint \"" + id + "\" has no page in " + (ja ? "ja" : "en") +
                      "; its pages in " + (ja ? "en" : "ja") + " show");
    }
    eng::GameObject* look = pageTemplate.get();
    eng::Text* lookText = look ? look->GetComponent<eng::Text>() : nullptr;
    if (!lookText) {
        eng::LogError("HintManager: pageTemplate has no Text to give the pages their look");
        return nullptr;
    }
    auto* lookLocal = look->GetComponent<UILocalizerText>();
    eng::GameObject& hintObj = world().CreateObject(id, &all);
    hintObj.SetActive(false);
    for (size_t i = 0; i < pages->size(); ++i) {
        // Index 0 becomes frame1, the name ShowFrame looks for when frameidx is 1.
        eng::GameObject& frame = world().CreateObject("frame" + std::to_string(i + 1), &hintObj);
        eng::GameObject& page = world().CreateObject(look->name(), &frame);
        page.transform = look->transform;
        auto& text = page.AddComponent<eng::Text>();
        // The Japanese size follows the player's language, even when English pages stand in for
        // missing Japanese ones. Without a localizer, or with a size of 0, the template's own size
        // is used.
        text.fontSize = ja && lookLocal && lookLocal->fontSize_Ja > 0 ? lookLocal->fontSize_Ja
                                                                      : lookText->fontSize;
        text.color = lookText->color;
        text.alignment = lookText->alignment;
        text.sortingOrder = lookText->sortingOrder;
        text.size = lookText->size;
        text.text = (*pages)[i];
    }
    return &hintObj;
}

void HintManager::ShowFrame() {
    eng::GameObject* shown = hint.get();
    if (!shown) return;
    std::string page = "frame" + std::to_string(frameidx);
    for (auto& child : shown->children()) {
        child->SetActive(child->name() == page);
        // The rfind at position 0 tests whether the name starts with "frame"; other children are
        // counted in framenum as well, hence the error.
        if (child->name().rfind("frame", 0) != 0) eng::LogError("Hint frame index error.000");
    }
    // A hint with a single page is on its last page at once and shows the closing line straight
    // away.
    bool last = frameidx == framenum;
    SetActive(taptonext, !last);
    SetActive(taptoclose, last);
}

void HintManager::TapCard() {
    // The two lines that ShowFrame switches serve as the state here; when neither is visible, the
    // tap does nothing.
    if (ActiveInHierarchy(taptonext))
        ShowNextFrame();
    else if (ActiveInHierarchy(taptoclose))
        PushClose();
}

void HintManager::ShowNextFrame() {
    SoundManager::PlaySound("Arrow");
    // To be called before the last page only: beyond framenum no child's name matches and no page
    // shows.
    ++frameidx;
    if (frameidx > framenum) eng::LogError("Hint frame index error.001");
    ShowFrame();
}

}  // namespace game

using game::HintManager;

// The handler names are what messages are sent to. ItemManager::ShowDetail sends "CloseHint" by
// that text, so renaming it here cuts that link without a build error.
ENG_COMPONENT(HintManager) {
    t.Doc(
         "The hint button's system on the room's \"HintManager\": finds the first current entry of "
         "the hint table, asks for a rewarded video (or says there is no network) while the hint "
         "is locked, stores its unlock mark, and pages through the hint's pages: made from its "
         "texts "
         "in the game file's hint table, or a scene's own \"frameN\" children.")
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
        .Field("pageTemplate", &HintManager::pageTemplate,
               "the look of a page made from the hint table's texts")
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
