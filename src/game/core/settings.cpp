/*
 * Holds the game's progress as one static map from key to integer and moves it to and from the
 * preference store. On waking, the kept object picks the links, Init builds the map with its
 * starting values, and Load replaces those with stored ones. Init's keys therefore decide what
 * Load asks for, while Save writes what the map holds at that moment, apart from Bomb_isCleared.
 * The map is shared by all callers, who need no Settings object to read or change it.
 */
#include "game/core/settings.h"

#include <set>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/world.h"
#include "game/core/config.h"
#include "game/core/keep_one.h"

namespace game {

namespace {
eng::PrefStore& Prefs() {
    return eng::World::Require().prefs();
}
}  // namespace

Settings::Settings() : homeURL_ja(config::kHomeUrlJa), homeURL_en(config::kHomeUrlEn) {}

// homeURL and appsURL stay empty after this until SetURL chooses them in Awake.
void Settings::ResetStatics() {
    instance = eng::ObjRef();
    data.reset();
    data_Default.reset();
    isSaved = false;
    isCleared = false;
    bombNum = 0;
    appID = config::kAppId;
    homeURL.clear();
    appsURL_ja = config::kAppsUrl;
    appsURL_en = config::kAppsUrl;
    appsURL_ja_amazon = config::kAppsUrlJaAmazon;
    appsURL_en_amazon = config::kAppsUrlEnAmazon;
    reviewURL = config::kReviewUrl;
    appsURL.clear();
    vexloURL = config::kPartnerUrl;
    extension.clear();
}

ENG_STATIC_RESET(Settings) {
    Settings::ResetStatics();
}

void Settings::Awake() {
    // A later copy must stop here: going on to Init would replace the running game's progress with
    // the starting values.
    if (!KeepOneInstance(*this, instance)) return;
    eng::LogInfo("Settings Awake.");
    // A repeated key must not stop the load: the player's saved game would then be overwritten
    // by the defaults at the next save.
    for (const std::string& key : RepeatedExtensionKeys(catalogueExtension))
        eng::LogError("Settings on " + gameObject().Path() + ": catalogueExtension repeats \"" +
                      key + "\"; the first value given for it is kept");
    // The order matters: Init adds the entries of extension to the map, and Load then reads only
    // the keys Init has made.
    extension = catalogueExtension;
    SetURL();
    Init();
    Load();
}

void Settings::SetURL() {
    bool ja = world().platform().Language() == "ja";
    // Only a phone has a store app for market links; the desktop opens the store's web page.
    reviewURL = world().platform().Id() == eng::PlatformId::Android ? config::kReviewUrl
                                                                    : config::kReviewWebUrl;
    // Here reviewURL becomes the maker's Amazon app list for the language and replaces the
    // platform's choice above.
    if (isAmazon) {
        appsURL_en = appsURL_en_amazon;
        appsURL_ja = appsURL_ja_amazon;
        reviewURL = appsURL_en_amazon;
        if (ja) reviewURL = appsURL_ja_amazon;
    }
    // English is the fallback for every language other than Japanese.
    homeURL = homeURL_en;
    appsURL = appsURL_en;
    if (ja) {
        homeURL = homeURL_ja;
        appsURL = appsURL_ja;
    }
}

// An unknown key throws instead of reading as 0, so a misspelt key shows itself at once.
int32_t Settings::Get(const std::string& key) {
    if (!data) throw KeyNotFound(key);
    auto it = data->find(key);
    if (it == data->end()) throw KeyNotFound(key);
    return it->second;
}

// An unknown key is added. Save then writes it, but Load on a later start does not read it back
// unless Init or the extension also names it.
void Settings::Set(const std::string& key, int32_t value) {
    if (!data) data = std::make_shared<ProgressMap>();
    (*data)[key] = value;
}

bool Settings::Has(const std::string& key) {
    return data && data->count(key) > 0;
}

// Needs data to exist already, as Init ensures. A key given twice in the built-in list throws, so
// one entry can't quietly hide another.
void Settings::InitSub(const std::string& key, int32_t v) {
    if (!data->emplace(key, v).second)
        throw std::logic_error("An item with the same key has already been added: " + key);
}

// Numbers the keys from 0: ("SmallSafe_Num", 0, 4) makes SmallSafe_Num0 to SmallSafe_Num3, all 0.
void Settings::InitSub(const std::string& key, int32_t v, int32_t l) {
    for (int32_t i = 0; i < l; ++i)
        InitSub(key + std::to_string(i), v);
}

void Settings::Init() {
    data = std::make_shared<ProgressMap>();
    InitSub("isvBoard1", 1);
    InitSub("isvBoard2", 1);
    InitSub("isvBoard3", 1);
    InitSub("isvBoard4", 1);
    InitSub("isvEye1", 1);
    InitSub("issEye1", 0);
    InitSub("isvEye2", 1);
    InitSub("issEye2", 0);
    InitSub("isvGun", 1);
    InitSub("issGun", 0);
    InitSub("isvCard", 1);
    InitSub("issCard", 0);
    InitSub("isvMemo1", 1);
    InitSub("isvMemo2", 1);
    InitSub("isvBattery", 1);
    InitSub("issBattery", 0);
    InitSub("isvScrewDriver", 1);
    InitSub("isvBaar", 1);
    InitSub("isvLamp", 1);
    InitSub("issLamp", 0);
    InitSub("isOnLamp", 0);
    // Each name gives two keys: "D1" makes isvKeyD1 with 1 and D1_isUnlocked with 0.
    for (const char* lock : {"ReizoU", "ReizoD", "D1", "D2", "D3", "Door", "Last"}) {
        InitSub(std::string("isvKey") + lock, 1);
        InitSub(std::string(lock) + "_isUnlocked", 0);
    }
    InitSub("SmallSafe_Num", 0, 4);
    InitSub("SmallSafe_isCleared", 0);
    InitSub("ReizoU_Num", 0, 9);
    InitSub("ReizoU_isCleared", 0);
    InitSub("ReizoU2_Num", 0, 4);
    InitSub("ReizoU2_isCleared", 0);
    InitSub("ReizoD_Num", 0, 3);
    InitSub("ReizoD_isCleared", 0);
    InitSub("ReizoDHacchi_isOpened", 0);
    InitSub("Bin_Num", 0, 4);
    InitSub("Bin_isCleared", 0);
    InitSub("Board_Num", 0, 4);
    InitSub("Board_isCleared", 0);
    InitSub("Moai_isCleared", 0);
    InitSub("Can_Num", 0, 8);
    InitSub("Can_isCleared", 0);
    InitSub("Safe_Num", 0, 3);
    InitSub("Safe_isCleared", 0);
    InitSub("Woodbox1_Num", 0, 4);
    InitSub("Woodbox1_isCleared", 0);
    InitSub("Woodbox2_Num", 0, 3);
    InitSub("Woodbox2_isCleared", 0);
    InitSub("Maho_Num", 0, 3);
    InitSub("Maho_isCleared", 0);
    InitSub("Hacchi_Num", 0, 4);
    InitSub("Hacchi_isCleared", 0);
    InitSub("isvScrew", 1, 2);
    InitSub("Screw_isAllDetached", 0);
    InitSub("Shassis_isDetached", 0);
    InitSub("CarSwitch_isPushed", 0);
    InitSub("Kiban_Num", 0, 3);
    InitSub("Kiban_isCleared", 0);
    // The index follows the 2, giving isvScrew20 and isvScrew21, which do not clash with isvScrew0
    // and isvScrew1 from the earlier pair.
    InitSub("isvScrew2", 1, 2);
    InitSub("Screw2_isAllDetached", 0);
    InitSub("Kiban_isDetached", 0);
    InitSub("Wheel_Num", 0);
    InitSub("isvNail", 1, 4);
    InitSub("Nail_isAllDetached", 0);
    InitSub("PicPic_Num", 0, 4);
    InitSub("PicPic_isCleared", 0);
    InitSub("Gear_Num", 0);
    InitSub("Flag_Num", 0, 4);
    InitSub("Flag_isCleared", 0);
    // Repeats were reported when the extension was taken; the first value stands.
    for (const auto& e : extension)
        data->emplace(e.key, e.v);
    // Both pointers share one map, so a later Set shows in data_Default too. Getting the starting
    // values back takes a new Init, as in Delete.
    data_Default = data;
}

std::vector<std::string> Settings::RepeatedExtensionKeys(const std::vector<clsRequirement>& list) {
    // The catalogue as Init builds it, without disturbing the live store.
    auto liveData = std::move(data);
    // Both pointers are set aside because Init assigns them anew; they are put back once the
    // built-in keys have been copied.
    auto liveDefault = std::move(data_Default);
    auto liveExtension = std::move(extension);
    // Init must see an empty extension here, or its entries would count as built-in keys and be
    // reported as repeats.
    extension.clear();
    Init();
    std::set<std::string> seen;
    for (const auto& entry : *data)
        seen.insert(entry.first);
    data = std::move(liveData);
    data_Default = std::move(liveDefault);
    extension = std::move(liveExtension);
    std::vector<std::string> repeated;
    // An entry is a repeat when its key is built in or came earlier in the list: isvGun, x, x
    // reports isvGun and x.
    for (const auto& e : list)
        if (!seen.insert(e.key).second) repeated.push_back(e.key);
    return repeated;
}

// Gives copies of the names, so a caller may change the map while going through them.
std::vector<std::string> Settings::GetKeys() {
    std::vector<std::string> keys;
    if (!data) return keys;
    keys.reserve(data->size());
    for (auto& [k, v] : *data)
        keys.push_back(k);
    return keys;
}

bool Settings::GetBool(const std::string& nm, bool defaultValue) {
    // Only a stored 1 is true; any other stored number reads as false, even when the default is
    // true.
    return Prefs().GetInt(nm, ToInt(defaultValue)) == 1;
}

void Settings::SetBool(const std::string& nm, bool v) {
    Prefs().SetInt(nm, ToInt(v));
}

void Settings::Load() {
    eng::LogInfo("Settings Load.");
    eng::PrefStore& prefs = Prefs();
    isSaved = GetBool("isSaved", false);
    isCleared = GetBool("isCleared", false);
    bombNum = prefs.GetInt("bombNum", 0);
    for (const std::string& key : GetKeys()) {
        // data_Default is the very map being filled, so a missing key keeps its current value.
        int32_t fallback = data_Default ? (*data_Default)[key] : 0;
        (*data)[key] = prefs.GetInt(key, fallback);
    }
    // Init does not make this key and Save skips it, so it starts at 0 after every load. Setting
    // it here also keeps Get from throwing.
    Set("Bomb_isCleared", 0);
}

void Settings::Save() {
    eng::LogInfo("Settings Save.");
    eng::PrefStore& prefs = Prefs();
    isSaved = true;
    prefs.SetInt("isSaved", 1);
    SetBool("isCleared", isCleared);
    prefs.SetInt("bombNum", bombNum);
    if (data)
        for (auto& [key, value] : *data)
            if (key != "Bomb_isCleared") prefs.SetInt(key, value);
    // The inventory is written through a hook, after the progress values; with no hook set this
    // step is skipped.
    if (saveInventory) saveInventory();
}

void Settings::Delete() {
    eng::LogInfo("Settings Del.");
    // This flag is carried across the wipe and written back below, so deleting a game does not
    // lose it.
    bool cleared = isCleared;
    Prefs().DeleteAll();
    Init();
    SetBool("isCleared", cleared);
    // Init has just built a new map without this key, so it has to be added again before anyone
    // reads it.
    Set("Bomb_isCleared", 0);
}

// An empty list is satisfied. Checking stops at the first mismatch, and an unknown key reached
// before that throws from Get instead of counting as unmet.
bool clsRequirement::IsSatisfy(const std::vector<clsRequirement>& req) {
    for (const auto& r : req)
        if (Settings::Get(r.key) != r.v) return false;
    return true;
}

}  // namespace game

using game::clsRequirement;
using game::Settings;

ENG_RECORD(clsRequirement) {
    r.Field("key", &clsRequirement::key).Field("v", &clsRequirement::v);
}

// isAmazon and catalogueExtension are read during Awake, so changing them afterwards does not
// alter the links or the map.
ENG_COMPONENT(Settings) {
    t.Field("homeURL_ja", &Settings::homeURL_ja)
        .Field("homeURL_en", &Settings::homeURL_en)
        .Field("isAmazon", &Settings::isAmazon)
        .Field("catalogueExtension", &Settings::catalogueExtension);
}
