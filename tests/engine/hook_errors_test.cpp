// A lifecycle hook that throws is logged with its component type, hook and object path, even
// when the hook moved or destroyed its object first, and the other components still run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/backend/headless/headless.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace {

// Takes a small tree, Room holding Lamp and Clock, through creation, two frames, deactivation and
// destruction, once for each hook name with destroyFirst off and again with it on. g_throwIn names
// the hook in which Lamp's component throws. It has to be set before the tree is built, since
// Awake and OnEnable come while the component is being added. Clock's component notes its calls in
// g_ran, and the checks read that list and the errors logged since the round began.
std::string g_throwIn;
std::vector<std::string> g_ran;

class Thrower : public eng::Component {
  public:
    bool destroyFirst = false;
    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override { Hook("Start"); }
    void Update() override { Hook("Update"); }
    void FixedUpdate() override { Hook("FixedUpdate"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }
    void Hook(const std::string& name) {
        if (name != g_throwIn) return;
        // Emptied before the throw, so the hooks that follow on the same object return at once and
        // a round logs one error.
        g_throwIn.clear();
        if (destroyFirst && name != "OnDestroy" && name != "OnDisable")
            world().Destroy(gameObject());
        throw std::runtime_error("boom");
    }
};

class Bystander : public eng::Component {
  public:
    void Update() override { g_ran.push_back("Bystander.Update"); }
    void Start() override { g_ran.push_back("Bystander.Start"); }
};

}  // namespace

ENG_COMPONENT(Thrower) {}
ENG_COMPONENT(Bystander) {}

namespace {

struct HookErrors : ::testing::Test {
    eng::HeadlessPlatform platform;
    eng::HeadlessMixer mixer;
    // Declared last so that it is destroyed first, while the platform and mixer it was given
    // pointers to still exist.
    std::unique_ptr<eng::World> world;
    void SetUp() override {
        g_ran.clear();
        eng::Services s;
        s.platform = &platform;
        s.mixer = &mixer;
        world = std::make_unique<eng::World>(s);
    }
    // The global outlives the test: a round that ends early on a failed assertion could leave a
    // hook name set.
    void TearDown() override { g_throwIn.clear(); }
    std::vector<std::string> Errors(size_t from) const {
        std::vector<std::string> out;
        for (auto& l : eng::Log::Get().LinesFrom(from))
            if (l.level == eng::LogLevel::Error) out.push_back(l.text);
        return out;
    }
};

TEST_F(HookErrors, EachHookIsNamedWithItsObjectAndTheOthersGoOn) {
    const char* hooks[] = {"Awake",       "OnEnable",  "Start",    "Update",
                           "FixedUpdate", "OnDisable", "OnDestroy"};
    for (bool destroyFirst : {false, true}) {
        for (const char* hook : hooks) {
            SCOPED_TRACE(std::string(hook) + (destroyFirst ? ", destroying its object" : ""));
            // gtest calls SetUp once per test, but every round needs an empty g_ran and a new
            // world.
            SetUp();
            g_throwIn = hook;
            size_t from = eng::Log::Get().Count();
            auto& room = world->CreateObject("Room");
            auto& lamp = world->CreateObject("Lamp", &room);
            lamp.AddComponent<Thrower>().destroyFirst = destroyFirst;
            // The thrower may destroy its own object, which is freed at the end of that frame.
            eng::ObjRef lampRef = &lamp;
            world->CreateObject("Clock", &room).AddComponent<Bystander>();
            world->Step(0.02);
            world->Step(0.02);
            // lampRef reads as null once Lamp is destroyed. While Lamp lives, switching off its
            // parent lets OnDisable run from plain deactivation, ahead of the Destroy call.
            if (lampRef && lampRef->activeInHierarchy()) room.SetActive(false);
            world->Destroy(room);
            world->Step(0.02);
            auto errors = Errors(from);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0],
                      "Exception in Thrower." + std::string(hook) + " on /Room/Lamp: boom");
            EXPECT_EQ(g_ran.front(), "Bystander.Start");
            world.reset();
        }
    }
}

}  // namespace
