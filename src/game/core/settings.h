#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace game {

struct GameFile;

// A read of a progress key the store does not hold; it ends the reading action.
class KeyNotFound : public std::out_of_range {
  public:
    explicit KeyNotFound(const std::string& key)
        : std::out_of_range("The given key '" + key + "' was not present in the progress store.") {}
};

// One (key, value) pair of a requirement list.
struct clsRequirement {
    std::string key;
    int32_t v = 0;

    // True when every pair's key holds exactly its value; also for a missing or empty list.
    static bool IsSatisfy(const std::vector<clsRequirement>& req);
};

using ProgressMap = std::map<std::string, int32_t>;

// The progress store: one process-wide ordered map of progress keys, loaded from and saved to
// the preference store. All of it is class-wide; the component only runs the creation
// sequence once per process and carries the per-build link settings.
class Settings : public eng::Component {
  public:
    static inline eng::ObjRef instance;
    static inline std::shared_ptr<ProgressMap> data;
    static inline std::shared_ptr<ProgressMap> data_Default;
    static inline bool isSaved = false;
    static inline bool isCleared = false;
    static inline int32_t bombNum = 0;
    static inline std::string appID;
    static inline std::string homeURL;
    static inline std::string appsURL_ja, appsURL_en;
    static inline std::string appsURL_ja_amazon, appsURL_en_amazon;
    static inline std::string reviewURL;
    static inline std::string appsURL;
    static inline std::string vexloURL;

    std::string homeURL_ja;
    std::string homeURL_en;
    bool isAmazon = false;
    // Keys the room's components need beyond the catalogue, with their initial values.
    std::vector<clsRequirement> catalogueExtension;
    static inline std::vector<clsRequirement> extension;

    Settings();
    void Awake() override;
    void SetURL();

    static int32_t Get(const std::string& key);
    static void Set(const std::string& key, int32_t value);
    static bool Has(const std::string& key);

    static void Save();
    // How many times Save has run in this process, and the generation on disk when it last ran:
    // a watcher sees a new progress save by the count, and that it reached the disk once the
    // store's generation has passed the other.
    static inline uint64_t saveCount = 0;
    static inline uint64_t saveAfterGeneration = 0;
    static void Load();
    static void Delete();
    static bool GetBool(const std::string& nm, bool defaultValue);
    static void SetBool(const std::string& nm, bool v);
    static int32_t ToInt(bool v) { return v ? 1 : 0; }
    static bool ToBoolean(int32_t v) { return v == 1; }
    // Makes `data` (and `data_Default`, the same map) the catalogue with the extension taken
    // from the room's Settings object.
    static void Init();
    // The progress keys a new game starts with and their defaults: the game file's catalogue
    // and then `extension`, whose first value stands for a key given twice. Reads and changes
    // nothing else; the same lists give the same map.
    static ProgressMap Catalogue(const std::vector<clsRequirement>& extra);
    static ProgressMap Catalogue(const GameFile& game, const std::vector<clsRequirement>& extra);
    // The key that lives in memory only: Load sets it to 0 and Save never writes it.
    static constexpr const char* kMemoryOnlyKey = "Bomb_isCleared";
    // Add to `data` one key, or the family key+"0" to key+(l-1).
    static void InitSub(const std::string& key, int32_t v);
    static void InitSub(const std::string& key, int32_t v, int32_t l);
    static std::vector<std::string> GetKeys();
    // Keys of an extension list that repeat a catalogue key or an earlier entry, in list order.
    static std::vector<std::string> RepeatedExtensionKeys(const std::vector<clsRequirement>& list);
    // What Save does last: the inventory registers its own save here when it starts.
    static void SetSaveListener(std::function<void()> listener);
    static const std::function<void()>& SaveListener() { return saveListener; }
    // Restores the class-wide state of a fresh process.
    static void ResetStatics();

  private:
    static inline std::function<void()> saveListener;
};

}  // namespace game
