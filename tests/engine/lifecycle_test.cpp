// The engine's lifecycle: creation, activation, start, frame and physics steps, deactivation and
// destruction happen in the contract's order, also when callbacks change the tree.
#include <gtest/gtest.h>

#include "engine/backend/headless/headless.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace {

// Callbacks append "tag.Hook" to one global list, and the tests compare that whole list, so a
// missing, extra or misplaced call fails. The usual course is to build a tree with Make, clear the
// list, change the tree or step the world, then compare. Activation and destruction call their
// hooks inside SetActive and Destroy, while Start and the step hooks wait for Step.
std::vector<std::string> g_calls;

class Recorder : public eng::Component {
  public:
    std::string tag;
    bool deactivateSelfOnAwake = false;
    void Awake() override {
        Log("Awake");
        if (deactivateSelfOnAwake) gameObject().SetActive(false);
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Log(const char* what) { g_calls.push_back(tag + "." + what); }
};

}  // namespace

ENG_COMPONENT(Recorder) {}

namespace {

struct World : ::testing::Test {
    eng::HeadlessPlatform platform;
    eng::HeadlessMixer mixer;
    std::unique_ptr<eng::World> world;
    void SetUp() override {
        g_calls.clear();
        eng::Services s;
        s.platform = &platform;
        s.mixer = &mixer;
        world = std::make_unique<eng::World>(s);
    }
    // On an active object Awake and OnEnable run inside AddComponent, before the tag is set, and
    // are logged without a name; callers clear g_calls to drop them. An object switched off first
    // holds its creation back until the tag is there.
    eng::GameObject& Make(const std::string& name, eng::GameObject* parent = nullptr,
                          bool active = true) {
        auto& o = world->CreateObject(name, parent);
        if (!active) o.SetActive(false);
        auto& r = o.AddComponent<Recorder>();
        r.tag = name;
        return o;
    }
};

TEST_F(World, ActivationRunsParentFirstAndStartWaitsForTheFrame) {
    auto& a = Make("A", nullptr, false);
    Make("B", &a);
    auto& c = Make("C", &a, false);
    Make("D", &c);
    // B is active itself, but its parent is not, so it has not been created either.
    EXPECT_EQ(g_calls, (std::vector<std::string>{}));
    a.SetActive(true);
    // C is switched off itself, which keeps it and D below it out of this cascade.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    g_calls.clear();
    world->Step(1.0 / 60);
    // Physics steps are due every 0.02 s: a first frame of 1/60 s has none, a second one reaches
    // 0.033 s and has one. Removing them leaves just the order of the frame's hooks to compare.
    std::erase_if(g_calls,
                  [](auto& call) { return call.find("FixedUpdate") != std::string::npos; });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));
    g_calls.clear();
    c.SetActive(true);
    a.SetActive(false);
    // No frame passes between the two calls, so C and D are created and switched off again with
    // their Start still owing. It comes in the next frame in which they are active.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.Awake", "C.OnEnable", "D.Awake", "D.OnEnable",
                                                 "A.OnDisable", "B.OnDisable", "C.OnDisable",
                                                 "D.OnDisable"}));
    g_calls.clear();
    a.SetActive(true);  // creation and start happen once; activation again
    world->Step(1.0 / 60);
    std::erase_if(g_calls,
                  [](auto& call) { return call.find("FixedUpdate") != std::string::npos; });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnEnable", "B.OnEnable", "C.OnEnable",
                                                 "D.OnEnable", "C.Start", "D.Start", "A.Update",
                                                 "B.Update", "C.Update", "D.Update"}));
}

TEST_F(World, DestroyRunsDeactivationThenDestroyAndClearsReferences) {
    auto& a = Make("A");
    Make("B", &a);
    eng::ObjRef ref = &a;
    g_calls.clear();
    world->Destroy(a);
    // The whole tree is deactivated before the first OnDestroy, so no component is destroyed while
    // another below it is still enabled. All of this happens within Destroy, without a Step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnDisable", "B.OnDisable", "A.OnDestroy",
                                                 "B.OnDestroy"}));
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(world->Find("A"), nullptr);
}

TEST_F(World, AComponentThatDeactivatesItsObjectInCreationStopsTheCascade) {
    auto& a = world->CreateObject("A");
    // Off while the components are added, so the tags and the flag are in place before Awake reads
    // them.
    a.SetActive(false);
    auto& r = a.AddComponent<Recorder>();
    r.tag = "A";
    r.deactivateSelfOnAwake = true;
    auto& second = a.AddComponent<Recorder>();
    second.tag = "A2";
    a.SetActive(true);
    // Neither A's own OnEnable nor the second component's Awake follows, as the object is already
    // off when the first Awake returns.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake"}));
    EXPECT_FALSE(a.activeSelf());
}

TEST_F(World, PhysicsStepsEveryFiftiethOfASecondBeforeTheFrameSteps) {
    Make("P");
    g_calls.clear();
    world->Step(0.05);  // two steps due in one long frame, both before its frame step
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"P.FixedUpdate", "P.FixedUpdate", "P.Start", "P.Update"}));
    // Brings the total to 0.06 s, three physics steps' worth, so the second counted below starts
    // with no time left over and holds 1 / 0.02 = 50 steps.
    world->Step(0.01);
    g_calls.clear();
    int fixed = 0;
    for (int i = 0; i < 60; ++i)
        world->Step(1.0 / 60);
    for (auto& c : g_calls)
        fixed += c == "P.FixedUpdate";
    EXPECT_EQ(fixed, 50);
}

TEST_F(World, FindSeesOnlyObjectsActiveInTheHierarchy) {
    auto& a = Make("A");
    auto& b = Make("B", &a);
    Make("C", &b);
    EXPECT_EQ(world->Find("C"), a.FindPath("B/C"));
    b.SetActive(false);
    EXPECT_EQ(world->Find("C"), nullptr);
    // A full path still reaches C under the inactive B, unlike the search by name. In the relative
    // path each ".." climbs one level, from C to B and then to A.
    EXPECT_NE(world->FindPath("/A/B/C"), nullptr);
    EXPECT_EQ(a.FindPath("B/C/../.."), &a);
}

}  // namespace
