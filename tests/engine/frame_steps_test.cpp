// The frame and physics steps reach every live component whose type, or a base between it and
// Component, has its own step, also when the step comes only from the base.
#include <gtest/gtest.h>

#include "engine/backend/headless/headless.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace {

std::vector<std::string> g_steps;

class Ticker : public eng::Component {
  public:
    void Update() override { g_steps.push_back(gameObject().name() + ".Update"); }
    void FixedUpdate() override { g_steps.push_back(gameObject().name() + ".FixedUpdate"); }
};
class InheritsTicks : public Ticker {};
class Quiet : public eng::Component {};

}  // namespace

ENG_COMPONENT(Ticker) {}
ENG_COMPONENT(InheritsTicks) {}
ENG_COMPONENT(Quiet) {}

TEST(FrameSteps, StepsComeFromTheTypeOrItsBase) {
    g_steps.clear();
    eng::HeadlessPlatform platform;
    eng::HeadlessMixer mixer;
    eng::Services s;
    s.platform = &platform;
    s.mixer = &mixer;
    eng::World world(s);
    world.CreateObject("A").AddComponent<Ticker>();
    world.CreateObject("B").AddComponent<Quiet>();
    world.CreateObject("C").AddComponent<InheritsTicks>();
    auto& off = world.CreateObject("D");
    off.AddComponent<Ticker>();
    off.SetActive(false);
    world.Step(0.02);
    EXPECT_EQ(g_steps,
              (std::vector<std::string>{"A.FixedUpdate", "C.FixedUpdate", "A.Update", "C.Update"}));
}
