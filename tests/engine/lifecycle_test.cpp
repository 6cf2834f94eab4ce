// The engine's lifecycle: creation, activation, start, frame and physics steps, deactivation and
// destruction happen in the contract's order, also when callbacks change the tree.
#include <gtest/gtest.h>

#include "engine/backend/headless/headless.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace {

// Both component types append "tag.callback" here, and the tests compare the whole list, so order
// and count both matter. It outlives any one world, which is why tests clear it between setting up
// and the act they judge.
std::vector<std::string> g_calls;

class Recorder : public eng::Component {
  public:
    // Empty until the maker sets it after AddComponent. On an active object Awake and OnEnable run
    // inside AddComponent, so they are logged as ".Awake" and ".OnEnable"; tests that start from
    // active objects clear the log before they compare it.
    std::string tag;
    bool deactivateSelfOnAwake = false;
    void Awake() override {
        Log("Awake");
        // Logged first, switched off second, so the list shows that Awake ran even though no
        // OnEnable follows it.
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

// Records its calls; in the callback named `when` it makes one change to its object.
std::string g_newTag = "N";
class Changer : public eng::Component {
  public:
    // Taken from the global at construction, because Awake and OnEnable can run before
    // AddComponent returns; a tag assigned afterwards, as with Recorder, would miss them.
    std::string tag = g_newTag;
    std::string when;
    std::string change;
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Ping() { Log("Ping"); }

  private:
    void Log(const std::string& what) {
        g_calls.push_back(tag + "." + what);
        if (what != when) return;
        // Disarmed before the change is made, so it happens once: the change may set off further
        // callbacks of this same component, and a later frame calls Update again.
        when.clear();
        eng::GameObject& o = gameObject();
        auto& list = o.components();
        size_t at = 0;
        // The search has no end check: it relies on a component still being in its object's list
        // while its own callback runs.
        while (list[at].get() != this)
            ++at;
        // The neighbours go through at(), so an actor without one throws instead of reading
        // outside the list; for the first component, at - 1 wraps to a huge index and throws too.
        // No member is touched after a change, since the component may be gone by then.
        if (change == "remove self")
            o.RemoveComponent(*this);
        else if (change == "remove next")
            o.RemoveComponent(*list.at(at + 1));
        else if (change == "remove previous")
            o.RemoveComponent(*list.at(at - 1));
        else if (change == "add")
            o.AddComponent<Changer>();
        else if (change == "deactivate")
            o.SetActive(false);
        else if (change == "destroy")
            world().Destroy(o);
        else
            ADD_FAILURE() << "unknown change " << change;
    }
};

}  // namespace

ENG_COMPONENT(Recorder) {}
ENG_COMPONENT(Changer) {
    // The name under which SendMessage finds the method; the Ping rows of the table below depend
    // on it.
    t.Handler("Ping", &Changer::Ping);
}

namespace {

struct World : ::testing::Test {
    eng::HeadlessPlatform platform;
    eng::HeadlessMixer mixer;
    // Declared after the platform and the mixer, so it is destroyed before them; the services it
    // is built from point at both.
    std::unique_ptr<eng::World> world;
    // Also called by hand for each row of the table test, to start that row with a new world and
    // an empty log.
    void SetUp() override {
        g_calls.clear();
        eng::Services s;
        s.platform = &platform;
        s.mixer = &mixer;
        world = std::make_unique<eng::World>(s);
    }
    // Deactivates the object before adding the Recorder, so an inactive object logs nothing while
    // it is being made. An object that is active itself but sits under an inactive parent stays
    // silent as well.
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
    // B and D are switched on themselves, but both hang below the inactive A, so nothing has been
    // created yet.
    EXPECT_EQ(g_calls, (std::vector<std::string>{}));
    // The cascade goes down to B but stops at C, which is switched off itself; D below it is left
    // out too.
    a.SetActive(true);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    g_calls.clear();
    world->Step(1.0 / 60);
    // Physics steps are 0.02 s apart and a frame here is 1/60 s, so whether one falls into a frame
    // depends on the time carried over. They are dropped to leave only starts and updates to
    // compare.
    std::erase_if(g_calls,
                  [](auto& call) { return call.find("FixedUpdate") != std::string::npos; });
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update"}));
    g_calls.clear();
    // C and D are created at once but get no frame before A goes off again, so their Start is
    // still owed. It comes in the frame after A's return, while A and B, already started, go
    // straight to Update.
    c.SetActive(true);
    a.SetActive(false);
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

// The calls come in two passes over the subtree, all OnDisable and then all OnDestroy, each parent
// first, and both are done when Destroy returns. From then on the reference a must not be used;
// the ObjRef reads null instead.
TEST_F(World, DestroyRunsDeactivationThenDestroyAndClearsReferences) {
    auto& a = Make("A");
    Make("B", &a);
    eng::ObjRef ref = &a;
    g_calls.clear();
    world->Destroy(a);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnDisable", "B.OnDisable", "A.OnDestroy",
                                                 "B.OnDestroy"}));
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(world->Find("A"), nullptr);
}

TEST_F(World, AComponentThatDeactivatesItsObjectInCreationStopsTheCascade) {
    auto& a = world->CreateObject("A");
    // Switched off while it is put together, so that both components and the flag are in place
    // before the first Awake.
    a.SetActive(false);
    auto& r = a.AddComponent<Recorder>();
    r.tag = "A";
    r.deactivateSelfOnAwake = true;
    auto& second = a.AddComponent<Recorder>();
    second.tag = "A2";
    a.SetActive(true);
    // Neither A's OnEnable nor any call of the second component follows, and the inner
    // SetActive(false) wins over the SetActive(true) that is still running.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake"}));
    EXPECT_FALSE(a.activeSelf());
}

TEST_F(World, PhysicsStepsEveryFiftiethOfASecondBeforeTheFrameSteps) {
    Make("P");
    g_calls.clear();
    world->Step(0.05);  // two steps due in one long frame, both before its frame step
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"P.FixedUpdate", "P.FixedUpdate", "P.Start", "P.Update"}));
    // Of the 0.05 s, two steps used 0.04 and left 0.01. This frame adds the missing 0.01 for a
    // third step, so the second measured below starts with nothing carried over and holds 1 / 0.02
    // = 50 steps.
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
    // C is still switched on itself; its inactive parent is enough to hide it from Find. FindPath
    // goes by the tree alone and reaches it, and ".." climbs back through the inactive B.
    EXPECT_EQ(world->Find("C"), nullptr);
    EXPECT_NE(world->FindPath("/A/B/C"), nullptr);
    EXPECT_EQ(a.FindPath("B/C/../.."), &a);
}

// A change made in a callback leaves every other component with its call exactly once, and an
// object that stopped being active gets no frame step. The object has A, B and C, started;
// the trigger runs the callback in which one of them makes the change, then a frame follows.
TEST_F(World, ChangesMadeInCallbacksLeaveTheOthersTheirCalls) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* when;  // the callback that changes, and so the trigger
        const char* actor;
        const char* change;
        // Everything logged from the trigger to the end of the following frame.
        Calls calls;
    };
    // Some rows differ for a reason. B, removed in A's OnEnable, gets OnDestroy without OnDisable,
    // as it was not enabled again yet. A component added in OnDisable gets no call, one added in
    // OnDestroy runs its whole short life. One added in Update waits for the next frame to start.
    // After "deactivate" a message still reaches B and C, but an update does not.
    const Case cases[] = {
        {"OnEnable",
         "A",
         "remove self",
         {"A.OnEnable", "A.OnDisable", "A.OnDestroy", "B.OnEnable", "C.OnEnable", "B.Update",
          "C.Update"}},
        {"OnEnable",
         "A",
         "remove next",
         {"A.OnEnable", "B.OnDestroy", "C.OnEnable", "A.Update", "C.Update"}},
        {"OnEnable",
         "B",
         "remove previous",
         {"A.OnEnable", "B.OnEnable", "A.OnDisable", "A.OnDestroy", "C.OnEnable", "B.Update",
          "C.Update"}},
        {"OnEnable",
         "A",
         "add",
         {"A.OnEnable", "N.Awake", "N.OnEnable", "B.OnEnable", "C.OnEnable", "N.Start", "A.Update",
          "B.Update", "C.Update", "N.Update"}},
        {"OnDisable",
         "A",
         "remove self",
         {"A.OnDisable", "A.OnDestroy", "B.OnDisable", "C.OnDisable"}},
        {"OnDisable",
         "A",
         "remove next",
         {"A.OnDisable", "B.OnDisable", "B.OnDestroy", "C.OnDisable"}},
        {"OnDisable",
         "B",
         "remove previous",
         {"A.OnDisable", "B.OnDisable", "A.OnDestroy", "C.OnDisable"}},
        {"OnDisable", "A", "add", {"A.OnDisable", "B.OnDisable", "C.OnDisable"}},
        {"OnDestroy",
         "A",
         "remove self",
         {"A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnDestroy", "B.OnDestroy",
          "C.OnDestroy"}},
        {"OnDestroy",
         "A",
         "remove next",
         {"A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnDestroy", "B.OnDestroy",
          "C.OnDestroy"}},
        {"OnDestroy",
         "A",
         "add",
         {"A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnDestroy", "N.Awake", "N.OnEnable",
          "B.OnDestroy", "C.OnDestroy", "N.OnDisable", "N.OnDestroy"}},
        {"OnDestroy",
         "C",
         "destroy",
         {"A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnDestroy", "B.OnDestroy",
          "C.OnDestroy"}},
        {"Ping",
         "A",
         "remove self",
         {"A.Ping", "A.OnDisable", "A.OnDestroy", "B.Ping", "C.Ping", "B.Update", "C.Update"}},
        {"Ping",
         "A",
         "remove next",
         {"A.Ping", "B.OnDisable", "B.OnDestroy", "C.Ping", "A.Update", "C.Update"}},
        {"Ping",
         "A",
         "add",
         {"A.Ping", "N.Awake", "N.OnEnable", "B.Ping", "C.Ping", "N.Start", "A.Update", "B.Update",
          "C.Update", "N.Update"}},
        {"Ping",
         "A",
         "deactivate",
         {"A.Ping", "A.OnDisable", "B.OnDisable", "C.OnDisable", "B.Ping", "C.Ping"}},
        {"Update",
         "A",
         "remove self",
         {"A.Update", "A.OnDisable", "A.OnDestroy", "B.Update", "C.Update", "B.Update",
          "C.Update"}},
        {"Update",
         "A",
         "remove next",
         {"A.Update", "B.OnDisable", "B.OnDestroy", "C.Update", "A.Update", "C.Update"}},
        {"Update",
         "B",
         "remove previous",
         {"A.Update", "B.Update", "A.OnDisable", "A.OnDestroy", "C.Update", "B.Update",
          "C.Update"}},
        {"Update",
         "A",
         "add",
         {"A.Update", "N.Awake", "N.OnEnable", "B.Update", "C.Update", "N.Start", "A.Update",
          "B.Update", "C.Update", "N.Update"}},
        {"Update", "A", "deactivate", {"A.Update", "A.OnDisable", "B.OnDisable", "C.OnDisable"}},
        {"Update",
         "B",
         "destroy",
         {"A.Update", "B.Update", "A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnDestroy",
          "B.OnDestroy", "C.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when) + ", " + c.actor + ": " + c.change);
        // The old world goes before SetUp clears the log. Left to the assignment in SetUp, it
        // would be destroyed after the clearing, and any calls from its teardown would count for
        // the new row.
        world.reset();
        SetUp();
        auto& o = world->CreateObject("O");
        for (const char* tag : {"A", "B", "C"}) {
            g_newTag = tag;
            o.AddComponent<Changer>();
        }
        // From here on only a component added by a change is constructed, and it is logged as N.
        g_newTag = "N";
        // Gets the three Starts out of the way, so that a Start in the expected calls can only be
        // N's.
        world->Step(1.0 / 60);
        std::string when = c.when;
        if (when == "OnEnable") o.SetActive(false);
        // Armed only now, after the first frame and the preparing SetActive(false), or those would
        // already set off the change.
        for (auto& comp : o.components()) {
            auto* ch = dynamic_cast<Changer*>(comp.get());
            if (ch->tag != c.actor) continue;
            ch->when = c.when;
            ch->change = c.change;
        }
        g_calls.clear();
        if (when == "OnEnable")
            o.SetActive(true);
        else if (when == "OnDisable")
            o.SetActive(false);
        else if (when == "OnDestroy")
            world->Destroy(o);
        else if (when == "Ping")
            world->SendMessage(&o, "Ping");
        world->Step(1.0 / 60);
        // For Update the frame above was itself the trigger, so the frame that shows the aftermath
        // is this one.
        if (when == "Update") world->Step(1.0 / 60);
        EXPECT_EQ(g_calls, c.calls);
    }
}

}  // namespace
