// The world keeps the components that step in lists updated as they join and leave; a frame
// must still step exactly the live ones, in hierarchy order, whatever changed the tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>

#include "engine/backend/headless/headless.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace {

std::vector<std::string> g_log;

class ListStepper : public eng::Component {
  public:
    int id = 0;
    std::function<void(ListStepper&)> onUpdate;
    void Update() override {
        g_log.push_back("U" + std::to_string(id));
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override { g_log.push_back("F" + std::to_string(id)); }
};
class ListFrameOnly : public eng::Component {
  public:
    int id = 0;
    void Update() override { g_log.push_back("U" + std::to_string(id)); }
};
class ListNoSteps : public eng::Component {};

}  // namespace

ENG_COMPONENT(ListStepper) {}
ENG_COMPONENT(ListFrameOnly) {}
ENG_COMPONENT(ListNoSteps) {}

namespace {

class SteppingLists : public ::testing::Test {
  protected:
    eng::HeadlessPlatform platform;
    eng::HeadlessMixer mixer;
    std::unique_ptr<eng::World> world;
    int next = 0;

    void SetUp() override {
        g_log.clear();
        eng::Services s;
        s.platform = &platform;
        s.mixer = &mixer;
        world = std::make_unique<eng::World>(s);
    }
    ListStepper& Add(eng::GameObject& o) {
        auto& c = o.AddComponent<ListStepper>();
        c.id = ++next;
        return c;
    }
    // The frame steps a frame of 1/60 s makes (no physics step is due in it).
    std::vector<std::string> Frame() {
        g_log.clear();
        world->Step(1.0 / 60);
        std::vector<std::string> out;
        for (auto& s : g_log)
            if (s[0] == 'U') out.push_back(s);
        return out;
    }
    // What the frame must step: the live stepping components in hierarchy order.
    std::vector<std::string> Expected() const {
        std::vector<std::string> out;
        world->ForEachActive([&](eng::GameObject& o) {
            for (auto& c : o.components())
                if (c->IsActiveAndEnabled()) {
                    if (auto* s = dynamic_cast<ListStepper*>(c.get()))
                        out.push_back("U" + std::to_string(s->id));
                    else if (auto* f = dynamic_cast<ListFrameOnly*>(c.get()))
                        out.push_back("U" + std::to_string(f->id));
                }
        });
        return out;
    }
};

TEST_F(SteppingLists, FramesStepInHierarchyOrderWhateverTheOrderOfJoining) {
    auto& a = world->CreateObject("A");
    auto& b = world->CreateObject("B");
    auto& a1 = world->CreateObject("A1", &a);
    auto& a2 = world->CreateObject("A2", &a);
    a.SetActive(false);
    b.SetActive(false);
    Add(a2);                // 1
    Add(b);                 // 2
    Add(a1);                // 3
    Add(a);                 // 4
    auto& second = Add(a);  // 5: after 4 on the same object, before the children's
    b.SetActive(true);
    a.SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U4", "U5", "U3", "U1", "U2"}));

    // Disabled and enabled again: back at its place, not at the end.
    second.SetEnabled(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U4", "U3", "U1", "U2"}));
    second.SetEnabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U4", "U5", "U3", "U1", "U2"}));

    // A move in the tree moves the object's steppers in the order too.
    world->SetParent(a1, &b);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U4", "U5", "U1", "U2", "U3"}));
    world->SetParent(b, &a);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U4", "U5", "U1", "U2", "U3"}));
    world->SetParent(a2, nullptr);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U4", "U5", "U2", "U3", "U1"}));
}

TEST_F(SteppingLists, ChangesDuringTheFrameTakeEffectAsTheyDidWhenTheFrameWalkedTheTree) {
    auto& a = world->CreateObject("A");
    auto& b = world->CreateObject("B");
    auto& c = world->CreateObject("C");
    auto& first = Add(a);
    Add(b);
    Add(c);
    world->Step(1.0 / 60);
    // A stepper that deactivates a later object: that one does not step in this frame.
    first.onUpdate = [&](ListStepper&) { b.SetActive(false); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U1", "U3"}));
    // One that activates an object: it joins from the next frame on.
    first.onUpdate = [&](ListStepper&) { b.SetActive(true); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U1", "U3"}));
    first.onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U1", "U2", "U3"}));
    // One that removes a later component or destroys its object.
    first.onUpdate = [&](ListStepper&) { c.RemoveComponent(*c.GetComponent<ListStepper>()); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U1", "U2"}));
    first.onUpdate = [&](ListStepper&) { world->Destroy(b); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U1"}));
    first.onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U1"}));
}

TEST_F(SteppingLists, PhysicsStepsUseTheirOwnList) {
    auto& a = world->CreateObject("A");
    Add(a);
    a.AddComponent<ListFrameOnly>().id = 9;
    a.AddComponent<ListNoSteps>();
    g_log.clear();
    world->Step(0.02);
    EXPECT_EQ(g_log, (std::vector<std::string>{"F1", "U1", "U9"}));
}

TEST_F(SteppingLists, ScenesLoadedOneAfterTheOtherStepOnlyTheLiveScene) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("stepping-lists-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes");
    eng::Services s;
    s.platform = &platform;
    s.mixer = &mixer;
    s.contentDir = dir;
    world = std::make_unique<eng::World>(s);
    for (const char* name : {"one", "two"}) {
        std::ofstream(dir / "scenes" / (std::string(name) + ".json"))
            << R"({"objects": [{"name": "R", "children": [{"name": "X", "components": )"
            << R"([{"type": "ListFrameOnly"}, {"type": "ListNoSteps"}, {"type": "ListFrameOnly"}]}]}]})";
    }
    world->LoadSceneNow("one");
    world->Step(1.0 / 60);
    EXPECT_EQ(Frame().size(), 2u);
    world->LoadScene("two");
    world->Step(1.0 / 60);
    EXPECT_EQ(Frame().size(), 2u);
    EXPECT_EQ(Frame(), Expected());
    fs::remove_all(dir);
}

// Random changes of the tree, checked after every frame against a walk of the tree.
TEST_F(SteppingLists, RandomChangesStepWhatAWalkOfTheTreeFinds) {
    std::mt19937 rng(17);
    std::vector<eng::ObjRef> objects;
    auto pick = [&]() -> eng::GameObject* {
        std::vector<eng::GameObject*> alive;
        for (auto& r : objects)
            if (r) alive.push_back(r.get());
        if (alive.empty()) return nullptr;
        return alive[rng() % alive.size()];
    };
    for (int i = 0; i < 8; ++i)
        objects.push_back(&world->CreateObject("R" + std::to_string(i)));
    for (int round = 0; round < 400; ++round) {
        for (int change = 0; change < 4; ++change) {
            eng::GameObject* o = pick();
            if (!o) break;
            switch (rng() % 9) {
                case 0:
                case 1:
                    objects.push_back(&world->CreateObject("N" + std::to_string(round), o));
                    break;
                case 2:
                    Add(*o);
                    break;
                case 3:
                    o->SetActive(!o->activeSelf());
                    break;
                case 4:
                    if (auto* s = o->GetComponent<ListStepper>()) s->SetEnabled(!s->enabled());
                    break;
                case 5:
                    if (auto* s = o->GetComponent<ListStepper>()) o->RemoveComponent(*s);
                    break;
                case 6:
                    if (rng() % 4 == 0) world->Destroy(*o);
                    break;
                case 7: {
                    // A new parent that is not in the object's own subtree.
                    eng::GameObject* p = pick();
                    for (eng::GameObject* up = p; up; up = up->parent())
                        if (up == o) p = nullptr;
                    if (p || rng() % 2) world->SetParent(*o, p);
                    break;
                }
                case 8:
                    o->AddComponent<ListNoSteps>();
                    o->AddComponent<ListFrameOnly>().id = ++next;
                    break;
            }
        }
        ASSERT_EQ(Frame(), Expected()) << "round " << round;
    }
}

}  // namespace
