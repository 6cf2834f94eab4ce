// The cost of one frame (World::Step at 60 Hz) in a scene of many active objects of which only
// some have a component that steps: it should follow the stepping components, not the objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/headless/headless.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "medians.h"

namespace {

class Spinner : public eng::Component {
  public:
    void Update() override { transform().localEulerAngles.z += 1; }
};
// Overrides nothing, so its objects carry a component but add no Update of their own to the frame.
class Still : public eng::Component {};

}  // namespace

ENG_COMPONENT(Spinner) {}
ENG_COMPONENT(Still) {}

namespace {

// `objects` active objects in groups of 100 under one root, each with a component that does
// not step; `stepping` of them, spread evenly, also carry one that does.
struct Scene {
    eng::HeadlessPlatform platform;
    eng::HeadlessMixer mixer;
    // Declared last so that it is destroyed first, while the platform and mixer it points to still
    // exist.
    std::unique_ptr<eng::World> world;
    Scene(int objects, int stepping) {
        eng::Services s;
        s.platform = &platform;
        s.mixer = &mixer;
        world = std::make_unique<eng::World>(s);
        auto& root = world->CreateObject("Root");
        eng::GameObject* group = nullptr;
        // The gap between stepping objects: 1000 / 100 = 10 puts a Spinner on objects 0, 10, up to
        // 990, which is 100 in all. A stepping count above objects would make the gap 0 and the
        // modulo below invalid.
        int every = stepping > 0 ? objects / stepping : objects + 1;
        for (int i = 0; i < objects; ++i) {
            // i = 0 opens the first group, so group is set before any object needs it as a parent;
            // object 250 lands under G2.
            if (i % 100 == 0) group = &world->CreateObject("G" + std::to_string(i / 100), &root);
            auto& o = world->CreateObject("O" + std::to_string(i), group);
            o.AddComponent<Still>();
            if (i % every == 0) o.AddComponent<Spinner>();
        }
        world->Step(1.0 / 60);  // the Start calls
    }
};

void BM_Frame(benchmark::State& state) {
    // The first argument is the object count and the second the stepping count. The scene is built
    // before the timed loop, so its construction isn't measured.
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        scene.world->Step(1.0 / 60);
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["stepping"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_Frame)
    ->Args({1000, 100})
    ->Args({10000, 100})
    ->Args({100000, 100})
    ->Args({100000, 1000})
    ->Args({100000, 10000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    auto medians = benchsupport::RunMedians(argc, argv);
    // The key must match the name the library builds from the arguments, such as
    // BM_Frame/1000/100. Dividing by 1e3 turns nanoseconds into microseconds.
    auto at = [&](int objects, int stepping) {
        return medians["BM_Frame/" + std::to_string(objects) + "/" + std::to_string(stepping)] /
               1e3;
    };
    const char* how = "World::Step at 60 Hz, headless, median of 5 runs";
    for (int objects : {1000, 10000, 100000}) {
        double t = at(objects, 100);
        // Only the 100k row is held to a target; the smaller scenes are just reported.
        bool target = objects == 100000;
        std::printf(
            "FIGURE | frame, %dk active objects of which 100 step (%s) | %.1f us | %s | %s\n",
            objects / 1000, how, t, target ? "within 200 us" : "reported",
            target ? (t <= 200 ? "met" : "MISSED") : "-");
    }
    // Objects grow 100 times while the stepping count stays at 100, so a cost tied to the object
    // count would show up here: 40 us rising to 60 us gives 1.5x and passes.
    double growth = at(1000, 100) > 0 ? at(100000, 100) / at(1000, 100) : 0;
    std::printf(
        "FIGURE | frame cost, 100k / 1k active objects (100 stepping in both) | %.2fx | within "
        "2x (follows the stepping components) | %s\n",
        growth, growth <= 2 ? "met" : "MISSED");
    for (int stepping : {1000, 10000})
        std::printf(
            "FIGURE | frame, 100k active objects of which %dk step (%s) | %.1f us | "
            "reported | -\n",
            stepping / 1000, how, at(100000, stepping));
    // Ten times the stepping components should cost about ten times as much; the limit of 12
    // leaves some room above that. A zero base gives 0 instead of a division by zero.
    double linear = at(100000, 1000) > 0 ? at(100000, 10000) / at(100000, 1000) : 0;
    std::printf(
        "FIGURE | frame cost, 10k / 1k stepping components (100k objects) | %.1fx | within 12x "
        "(linear: 10x) | %s\n",
        linear, linear <= 12 ? "met" : "MISSED");
    return 0;
}
