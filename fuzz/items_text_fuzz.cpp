// Any bytes as the saved inventory text: loaded without a crash, and the next save writes a
// well-formed text of six names.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "app/session.h"
#include "engine/platform/log.h"
#include "game/items/item_manager.h"

namespace {
struct Env {
    std::filesystem::path data;
    std::unique_ptr<app::Session> session;
    Env() {
        std::string p = (std::filesystem::temp_directory_path() / "items-fuzz-XXXXXX").string();
        if (!mkdtemp(p.data())) std::abort();
        data = p;
        app::Options o;
        o.contentDir = std::filesystem::path(MOTHLIGHT_TEST_DIR) / "fixtures" / "items";
        o.dataDir = data;
        o.lang = "en";
        session = std::make_unique<app::Session>(o);
        session->Start("main");
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for the whole run, so inputs share one started session and
    // its state must be reset for each, as below.
    static Env env;
    eng::Log::Get().Clear();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto& prefs = env.session->prefs();
    // Hides each held item by name, so what the previous input left in the slots does not carry
    // over into this one.
    for (auto& s : game::ItemManager::slots)
        game::ItemManager::HideItem(s.itemName);
    prefs.SetString("Items", text);
    game::ItemManager::LoadData();
    game::ItemManager::SaveData();
    std::string saved = prefs.GetString("Items", "");
    // Commas stand between names, so six slots need five: "Lamp,,,,," is one item and five empty
    // slots.
    if (std::count(saved.begin(), saved.end(), ',') != game::ItemManager::kSlotCount - 1)
        __builtin_trap();
    return 0;
}
