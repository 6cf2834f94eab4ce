/*
 * Holds the game's progress as one process-wide map of integer keys and moves it to and from the
 * preference store. The first Settings object to wake publishes its extension list, chooses the
 * links, fills the map with defaults and then loads stored values over them; Load looks up
 * progress by the keys already in the map, so Init must come first. Get and Set touch memory
 * alone, and a change reaches the store when Save runs. GetBool and SetBool go straight to the
 * store.
 */
#include "game/core/settings.h"

#include <set>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/world.h"
#include "game/core/game_file.h"
#include "game/core/keep_one.h"
#include "game/core/sound_manager.h"

namespace game {

namespace {
eng::PrefStore& Prefs() {
    return eng::World::Require().prefs();
}
}  // namespace

Settings::Settings() {
    if (const GameFile* g = FindCurrentGameFile()) {
        homeURL_ja = g->links.home.ja;
        homeURL_en = g->links.home.en;
    }
}

void Settings::ResetStatics() {
    instance = eng::ObjRef();
    data.reset();
    data_Default.reset();
    isSaved = false;
    isCleared = false;
    bombNum = 0;
    const GameFile* g = FindCurrentGameFile();
    // A default record stands in when there is no current game file, so the links below take its
    // values instead of keeping old ones.
    const GameFile none;
    if (!g) g = &none;
    appID = g->appId;
    homeURL.clear();
    appsURL_ja = g->links.apps.ja;
    appsURL_en = g->links.apps.en;
    appsURL_ja_amazon = g->links.appsAmazon.ja;
    appsURL_en_amazon = g->links.appsAmazon.en;
    reviewURL = g->links.review;
    appsURL.clear();
    vexloURL = g->links.partner;
    extension.clear();
    saveListener = nullptr;
}

ENG_STATIC_RESET(Settings) {
    Settings::ResetStatics();
}

void Settings::Awake() {
    // A later copy stops here, so coming back to the scene does not replace progress held in
    // memory with stored values.
    if (!KeepOneInstance(*this, instance)) return;
    eng::LogInfo("Settings Awake.");
    // A repeated key must not stop the load: the player's saved game would then be overwritten
    // by the defaults at the next save.
    for (const std::string& key : RepeatedExtensionKeys(catalogueExtension))
        eng::LogError("Settings on " + gameObject().Path() + ": catalogueExtension repeats \"" +
                      key + "\"; the first value given for it is kept");
    // Must precede Init, which reads the static list rather than this object's field; Delete later
    // rebuilds from it too.
    extension = catalogueExtension;
    SetURL();
    Init();
    Load();
}

void Settings::SetURL() {
    bool ja = world().platform().Language() == "ja";
    // Only a phone has a store app for market links; the desktop opens the store's web page.
    const GameFile& g = CurrentGameFile();
    reviewURL =
        world().platform().Id() == eng::PlatformId::Android ? g.links.review : g.links.reviewWeb;
    if (isAmazon) {
        appsURL_en = appsURL_en_amazon;
        appsURL_ja = appsURL_ja_amazon;
        reviewURL = appsURL_en_amazon;
        if (ja) reviewURL = appsURL_ja_amazon;
    }
    homeURL = homeURL_en;
    appsURL = appsURL_en;
    if (ja) {
        homeURL = homeURL_ja;
        appsURL = appsURL_ja;
    }
}

int32_t Settings::Get(const std::string& key) {
    if (!data) throw KeyNotFound(key);
    auto it = data->find(key);
    if (it == data->end()) throw KeyNotFound(key);
    return it->second;
}

// An unknown key is added rather than refused, and Save then writes that key too.
void Settings::Set(const std::string& key, int32_t value) {
    if (!data) data = std::make_shared<ProgressMap>();
    (*data)[key] = value;
}

bool Settings::Has(const std::string& key) {
    return data && data->count(key) > 0;
}

void Settings::InitSub(const std::string& key, int32_t v) {
    if (!data) data = std::make_shared<ProgressMap>();
    if (!data->emplace(key, v).second)
        throw std::logic_error("An item with the same key has already been added: " + key);
}

// With key "Door" and l of 3 this adds Door0, Door1 and Door2; zero or less adds nothing. A key
// already present throws and leaves the earlier ones added.
void Settings::InitSub(const std::string& key, int32_t v, int32_t l) {
    for (int32_t i = 0; i < l; ++i)
        InitSub(key + std::to_string(i), v);
}

ProgressMap Settings::Catalogue(const std::vector<clsRequirement>& extra) {
    return Catalogue(CurrentGameFile(), extra);
}

// A key given twice in the game's own list throws, while extension entries do not replace a value:
// a catalogue with A=0 and extras A=5, B=1, B=2 gives A=0, B=1.
ProgressMap Settings::Catalogue(const GameFile& game, const std::vector<clsRequirement>& extra) {
    ProgressMap map;
    for (const auto& entry : game.progress)
        if (!map.emplace(entry.key, entry.value).second)
            throw std::logic_error("An item with the same key has already been added: " +
                                   entry.key);
    // The first value given for a repeated extension key stands (RepeatedExtensionKeys).
    for (const auto& e : extra)
        map.emplace(e.key, e.v);
    return map;
}

void Settings::Init() {
    data = std::make_shared<ProgressMap>(Catalogue(extension));
    data_Default = data;
}

// Seeding with the bare catalogue makes a clash with it count as a repeat: with A in the
// catalogue, the list A, B, B gives A, B.
std::vector<std::string> Settings::RepeatedExtensionKeys(const std::vector<clsRequirement>& list) {
    std::set<std::string> seen;
    for (const auto& entry : Catalogue({}))
        seen.insert(entry.first);
    std::vector<std::string> repeated;
    for (const auto& e : list)
        if (!seen.insert(e.key).second) repeated.push_back(e.key);
    return repeated;
}

std::vector<std::string> Settings::GetKeys() {
    std::vector<std::string> keys;
    if (!data) return keys;
    keys.reserve(data->size());
    for (auto& [k, v] : *data)
        keys.push_back(k);
    return keys;
}

// Only a stored 1 reads as true; other numbers are false.
bool Settings::GetBool(const std::string& nm, bool defaultValue) {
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
    // Done after the loop, so that a value stored under this key cannot survive the load.
    Set(kMemoryOnlyKey, 0);
}

void Settings::SetSaveListener(std::function<void()> listener) {
    saveListener = std::move(listener);
}

void Settings::Save() {
    eng::LogInfo("Settings Save.");
    eng::PrefStore& prefs = Prefs();
    ++saveCount;
    // Read before the first write: were it read after, a write that had already landed would be
    // counted in, and a watcher waiting for a higher generation would miss it.
    saveAfterGeneration = prefs.Generation();
    isSaved = true;
    prefs.SetInt("isSaved", 1);
    SetBool("isCleared", isCleared);
    prefs.SetInt("bombNum", bombNum);
    if (data)
        for (auto& [key, value] : *data)
            if (key != kMemoryOnlyKey) prefs.SetInt(key, value);
    if (saveListener) saveListener();
}

void Settings::Delete() {
    eng::LogInfo("Settings Del.");
    // Taken from memory before the wipe and written back after it, so the flag outlives a new
    // game.
    bool cleared = isCleared;
    // The sound switch is the player's, not the game's: a new game keeps it.
    std::optional<int32_t> soundOff = Prefs().FindInt(SoundManager::kSoundOff);
    Prefs().DeleteAll();
    Init();
    SetBool("isCleared", cleared);
    if (soundOff) Prefs().SetInt(SoundManager::kSoundOff, *soundOff);
    Set(kMemoryOnlyKey, 0);
}

// Pairs are tested in order and the first mismatch ends the test, so an unknown key after it goes
// unnoticed, while one that is reached throws KeyNotFound.
bool clsRequirement::IsSatisfy(const std::vector<clsRequirement>& req) {
    for (const auto& r : req)
        if (Settings::Get(r.key) != r.v) return false;
    return true;
}

}  // namespace game

using game::clsRequirement;
using game::Settings;

// The same pair carries a starting value instead when it stands in catalogueExtension.
ENG_RECORD(clsRequirement) {
    r.Field("key", &clsRequirement::key, "the progress key")
        .Field("v", &clsRequirement::v, "the value it must have");
}

ENG_COMPONENT(Settings) {
    t.Doc(
         "The progress store, on the title scene's \"Settings\": builds the progress catalogue "
         "once per process and loads the saved progress.")
        .Keys("makes every key of the catalogue and of `catalogueExtension`.");
    t.Field("homeURL_ja", &Settings::homeURL_ja, "the maker's home page in Japanese")
        .Field("homeURL_en", &Settings::homeURL_en, "the maker's home page in English")
        .Field("isAmazon", &Settings::isAmazon, "whether this build is for the Amazon store")
        .Field("catalogueExtension", &Settings::catalogueExtension,
               "progress keys the room needs beyond the catalogue, with their initial values");
}
