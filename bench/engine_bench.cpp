// Named-message delivery against a direct virtual call, a full progress save into the
// in-memory preference store, and loading a scene of 1000 objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "engine/prefs/pref_store.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "game/core/settings.h"
#include "medians.h"

namespace {

namespace fs = std::filesystem;

struct Base {
    virtual ~Base() = default;
    virtual void Hit() = 0;
};
struct Impl : Base {
    // Both Hit methods do the same increment, and DoNotOptimize keeps it from being dropped, so
    // the gap between the two timings is the cost of dispatch.
    int hits = 0;
    void Hit() override { benchmark::DoNotOptimize(++hits); }
};

class Target : public eng::Component {
  public:
    int hits = 0;
    void Hit() { benchmark::DoNotOptimize(++hits); }
};

}  // namespace

ENG_COMPONENT(Target) {
    t.Handler("Hit", &Target::Hit);
}

namespace {

fs::path TempDir() {
    // mkdtemp overwrites the trailing XXXXXX in place, so the path has to sit in a writable
    // string. Each Env therefore gets a folder of its own.
    std::string p = (fs::temp_directory_path() / "engine-bench-XXXXXX").string();
    if (!mkdtemp(p.data())) std::abort();
    return p;
}

struct Env {
    // Must stay declared before prefs, whose initializer builds its path from dir.
    fs::path dir = TempDir();
    eng::HeadlessPlatform platform;
    eng::HeadlessMixer mixer;
    std::unique_ptr<eng::PrefStore> prefs = std::make_unique<eng::PrefStore>(dir / "data");
    std::unique_ptr<eng::World> world;
    Env() {
        // The shipped game's catalogue, for the progress store's figures.
        fs::copy_file(fs::path(MOTHLIGHT_TEST_DIR) / "fixtures" / "core" / "game.json",
                      dir / "game.json");
        eng::Services s;
        s.platform = &platform;
        s.mixer = &mixer;
        s.prefs = prefs.get();
        s.contentDir = dir;
        world = std::make_unique<eng::World>(s);
    }
    ~Env() {
        // The world was handed a raw pointer to the store, so it goes first; the store goes before
        // the folder that holds its path is deleted.
        world.reset();
        prefs.reset();
        fs::remove_all(dir);
    }
};

void BM_DirectVirtualCall(benchmark::State& state) {
    Impl impl;
    Base* b = &impl;
    // Hides where b points, so the compiler can't turn the virtual call into a direct one.
    benchmark::DoNotOptimize(b);
    for (auto _ : state)
        b->Hit();
}
BENCHMARK(BM_DirectVirtualCall);

void BM_NamedMessageToOneHandler(benchmark::State& state) {
    Env env;
    auto& obj = env.world->CreateObject("Target");
    obj.AddComponent<Target>();
    for (auto _ : state)
        env.world->SendMessage(&obj, "Hit");
}
BENCHMARK(BM_NamedMessageToOneHandler);

void BM_SettingsSaveInMemory(benchmark::State& state) {
    Env env;
    game::Settings::Init();
    std::string items = "KeyD1,Lamp,,Battery,,Memo1";
    // The listener captures env and items by reference and must not outlive this function; setting
    // it to nullptr after the loop drops it.
    game::Settings::SetSaveListener([&] { env.prefs->SetString("Items", items); });
    for (auto _ : state)
        game::Settings::Save();
    game::Settings::SetSaveListener(nullptr);
}
BENCHMARK(BM_SettingsSaveInMemory)->Unit(benchmark::kMicrosecond);

void BM_LoadScene1000Objects(benchmark::State& state) {
    Env env;
    fs::create_directories(env.dir / "scenes");
    {
        // The inner block closes the stream, so the whole file is on disk before the first load
        // reads it.
        std::ofstream out(env.dir / "scenes" / "big.json");
        out << "{\"objects\": [{\"name\": \"FrameManager\", \"children\": [";
        // The root, 10 groups and 10 x 99 leaves make 1001 objects. Only leaf 0 of each group is
        // active, so 980 leaves load inactive.
        for (int g = 0; g < 10; ++g) {
            out << (g ? "," : "") << "{\"name\": \"G" << g << "\", \"children\": [";
            for (int v = 0; v < 99; ++v)
                out << (v ? "," : "") << "{\"name\": \"V" << g << "_" << v
                    << "\", \"active\": " << (v == 0 ? "true" : "false")
                    << ", \"components\": [{\"type\": \"BoxCollider2D\", \"size\": [1, 1]},"
                    << " {\"type\": \"SpriteRenderer\", \"sprite\": \"art/v.svg\"}]}";
            out << "]}";
        }
        out << "]}]}";
    }
    for (auto _ : state)
        env.world->LoadSceneNow("big");
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    auto medians = benchsupport::RunMedians(argc, argv);
    double msg = medians["BM_NamedMessageToOneHandler"], virt = medians["BM_DirectVirtualCall"];
    auto line = [](const char* figure, double value, const char* unit, const char* target,
                   bool ok) {
        // The verdict uses the unrounded value while the print keeps three significant digits:
        // 30.04 ns prints as 30 and still counts as MISSED.
        std::printf("FIGURE | %s | %.3g %s | %s | %s\n", figure, value, unit, target,
                    ok ? "met" : "MISSED");
    };
    line("named message to one handler", msg, "ns", "within 30 ns", msg <= 30);
    // A zero virtual-call time prints 0.0x instead of dividing by zero.
    std::printf("FIGURE | named message / direct virtual call | %.1fx | reported | -\n",
                virt > 0 ? msg / virt : 0);
    // Medians arrive in nanoseconds whatever unit the benchmark displays, so 15000 becomes 15 us
    // here.
    double save = medians["BM_SettingsSaveInMemory"] / 1e3;
    line("Settings.Save in memory (132 keys + inventory)", save, "us", "within 20 us", save <= 20);
    double load = medians["BM_LoadScene1000Objects"] / 1e6;
    line("load a 1000-object scene", load, "ms", "within 10 ms", load <= 10);
    // A missed target shows only in the FIGURE lines; the exit status stays 0.
    return 0;
}
