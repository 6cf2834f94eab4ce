// How long the world can go without a step when no input comes: 0 while something changes
// at the next frame, the end of the earliest timed wait, +infinity when nothing is due.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "engine/anim/animator.h"
#include "engine/anim/rigid_body.h"
#include "engine/backend/headless/headless.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"
#include "support/harness.h"

namespace {

// A frame stepper that answers the due it is given.
class DueStepper : public eng::Component {
  public:
    // Idle by default, so a DueStepper added only to host a sequence puts no due of its own into
    // the result.
    double due = eng::kIdle;
    bool throws = false;
    int updates = 0;
    void Update() override { ++updates; }
    double NextStepDue() const override {
        if (throws) throw std::runtime_error("no answer");
        return due;
    }
};
// A frame stepper that says nothing about its frames.
class EveryFrame : public eng::Component {
  public:
    void Update() override {}
};
// Overrides neither Update nor NextStepDue and is expected to leave the world idle, while
// EveryFrame, which overrides Update alone, makes the due 0.
class NoSteps : public eng::Component {};

eng::Sequence WaitFor(double seconds) {
    co_await eng::Wait(seconds);
}
// The flag is read again through the pointer after the coroutine has suspended, so it must outlive
// the sequence.
eng::Sequence WaitUntil(const bool* flag) {
    std::function<bool()> ready = [flag] { return *flag; };
    co_await eng::Until(ready);
}

}  // namespace

ENG_COMPONENT(DueStepper) {}
ENG_COMPONENT(EveryFrame) {}
ENG_COMPONENT(NoSteps) {}

namespace {

// Holds one world over a temporary content folder. The helpers are public because the case table's
// lambdas reach them through a StepDue reference, which protected access would not allow from a
// test body.
class StepDue : public ::testing::Test {
  public:
    void SetUp() override {
        dir_ = testsupport::MakeTempDir();
        std::filesystem::create_directories(dir_ / "anims");
        std::filesystem::create_directories(dir_ / "scenes");
        // Still until 0.5, moving until 1, then holding the last key's value until the clip ends
        // at 2. The hold.json cases each ask at a different point of this line.
        Write("anims/hold.json", R"({"length": 2, "curves": [{"property": "position",
            "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [0, 0]},
                     {"time": 1, "value": [5, 0]}]}]})");
        // Still for 3 seconds, then a one-second blink that squeezes y to 0.1 and back before the
        // loop starts over.
        Write("anims/loop.json", R"({"length": 4, "loop": true, "curves": [{"property": "scale",
            "keys": [{"time": 0, "value": [1, 1]}, {"time": 3, "value": [1, 1]},
                     {"time": 3.5, "value": [1, 0.1]}, {"time": 4, "value": [1, 1]}]}]})");
        Write("anims/event.json", R"({"length": 3, "events": [{"time": 1.25, "function": "Go"}]})");
        Reset();
    }
    void TearDown() override {
        // The world goes before the folder it was given as its content directory.
        world_.reset();
        std::filesystem::remove_all(dir_);
    }
    void Reset() {
        // The old world is destroyed before the next is built, so two never share the platform at
        // the same time.
        world_.reset();
        eng::Services s;
        s.platform = &platform_;
        s.contentDir = dir_;
        world_ = std::make_unique<eng::World>(s);
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir_ / file) << text;
    }
    eng::World& W() { return *world_; }
    eng::GameObject& Obj(const std::string& name = "A") { return W().CreateObject(name); }
    // An object built from scene JSON, with its starts run.
    eng::GameObject& Built(const std::string& componentsJson) {
        // Each call overwrites the same piece.json, and the file describes a single object, which
        // is the one taken at index 0.
        Write("piece.json",
              R"({"objects": [{"name": "P", "components": [)" + componentsJson + "]}]}");
        eng::GameObject* o = W().Instantiate(dir_ / "piece.json").at(0);
        // This step also moves the clip on by one frame, which is why the expected dues of
        // animators subtract 1.0 / 60.
        W().Step(1.0 / 60);
        return *o;
    }
    void StepFor(double seconds) {
        // The small margin absorbs rounding in the summed t: 0.5 seconds gives 30 steps, not a
        // 31st when the sum lands just under 0.5.
        for (double t = 0; t + 1e-9 < seconds; t += 1.0 / 60)
            W().Step(1.0 / 60);
    }

  private:
    // Declared before world_, so it is destroyed after the world that was given a pointer to it.
    eng::HeadlessPlatform platform_;
    std::filesystem::path dir_;
    std::unique_ptr<eng::World> world_;
};

// Builds the JSON of an Animator component with a single state S, in the form Built puts into its
// components list.
std::string Animator(const std::string& clip, const std::string& extra = "") {
    return R"({"type": "Animator", "states": [{"name": "S", "clip": ")" + clip + R"("}])" + extra +
           "}";
}

TEST_F(StepDue, FollowsWhatIsDue) {
    struct Case {
        const char* what;
        std::function<void(StepDue&)> setup;
        double due;
    };
    const Case cases[] = {
        {"an empty world", [](StepDue&) {}, eng::kIdle},
        {"a component without steps",
         [](StepDue& f) {
             f.Obj().AddComponent<NoSteps>();
             // The step runs the component's start. Without it the due would be 0 whatever the
             // component does, as the case of a start not yet run shows.
             f.W().Step(1.0 / 60);
         },
         eng::kIdle},
        {"a stepper that says nothing",
         [](StepDue& f) {
             f.Obj().AddComponent<EveryFrame>();
             f.W().Step(1.0 / 60);
         },
         0},
        {"a stepper that says nothing, on an inactive object",
         [](StepDue& f) {
             auto& o = f.Obj();
             o.AddComponent<EveryFrame>();
             f.W().Step(1.0 / 60);
             o.SetActive(false);
         },
         eng::kIdle},
        {"an idle stepper",
         [](StepDue& f) {
             f.Obj().AddComponent<DueStepper>();
             f.W().Step(1.0 / 60);
         },
         eng::kIdle},
        {"the earliest of two steppers' dues",
         [](StepDue& f) {
             f.Obj().AddComponent<DueStepper>().due = 3;
             f.Obj("B").AddComponent<DueStepper>().due = 0.75;
             f.W().Step(1.0 / 60);
         },
         0.75},
        {"a disabled stepper due at once",
         [](StepDue& f) {
             auto& d = f.Obj().AddComponent<DueStepper>();
             d.due = 0;
             f.W().Step(1.0 / 60);
             d.SetEnabled(false);
         },
         eng::kIdle},
        {"a start not yet run", [](StepDue& f) { f.Obj().AddComponent<DueStepper>(); }, 0},
        {"a scene load at the end of the frame", [](StepDue& f) { f.W().LoadScene("next"); }, 0},
        {"a back key not yet seen", [](StepDue& f) { f.W().ReportBackKey(); }, 0},
        {"a running tween",
         [](StepDue& f) {
             eng::RotateTween t;
             t.target = &f.Obj();
             t.to = 90;
             t.duration = 1;
             f.W().RotateTo(t);
         },
         0},
        {"a timed wait",
         [](StepDue& f) {
             auto& d = f.Obj().AddComponent<DueStepper>();
             f.W().Step(1.0 / 60);
             d.StartSequence(WaitFor(2));
         },
         2},
        {"the earlier of two timed waits, partly gone",
         [](StepDue& f) {
             auto& d = f.Obj().AddComponent<DueStepper>();
             f.W().Step(1.0 / 60);
             d.StartSequence(WaitFor(3));
             d.StartSequence(WaitFor(1.5));
             // The shorter wait has 1.5 - 0.5 = 1.0 seconds left, ahead of the other's 2.5.
             f.StepFor(0.5);
         },
         1.0},
        {"a wait whose object was deactivated",
         [](StepDue& f) {
             auto& o = f.Obj();
             auto& d = o.AddComponent<DueStepper>();
             f.W().Step(1.0 / 60);
             d.StartSequence(WaitFor(2));
             o.SetActive(false);
             f.W().Step(1.0 / 60);
         },
         eng::kIdle},
        {"a wait on a predicate",
         [](StepDue& f) {
             // Static because the setup lambda returns before the due is asked for, and the
             // waiting sequence still points at the flag then.
             static bool never = false;
             auto& d = f.Obj().AddComponent<DueStepper>();
             f.W().Step(1.0 / 60);
             d.StartSequence(WaitUntil(&never));
         },
         0},
        {"a falling body",
         [](StepDue& f) {
             f.Obj().AddComponent<eng::Rigidbody>();
             f.W().Step(1.0 / 60);
         },
         0},
        {"a kinematic body",
         [](StepDue& f) {
             f.Obj().AddComponent<eng::Rigidbody>().isKinematic = true;
             f.W().Step(1.0 / 60);
         },
         eng::kIdle},
        {"a body at rest without gravity",
         [](StepDue& f) {
             f.Obj().AddComponent<eng::Rigidbody>().useGravity = false;
             f.W().Step(1.0 / 60);
         },
         eng::kIdle},
        {"a body pushed without gravity",
         [](StepDue& f) {
             auto& b = f.Obj().AddComponent<eng::Rigidbody>();
             b.useGravity = false;
             f.W().Step(1.0 / 60);
             // Pushed after the step, so the body differs from the resting one above only by its
             // new velocity.
             b.AddForce({1, 0, 0}, eng::ForceMode::VelocityChange);
         },
         0},
        {"an animator holding still until its curve moves",
         [](StepDue& f) { f.Built(Animator("anims/hold.json")); }, 0.5 - 1.0 / 60},
        {"an animator in the moving part of its clip",
         [](StepDue& f) {
             f.Built(Animator("anims/hold.json"));
             f.StepFor(0.6);
         },
         0},
        {"an animator past its last key, before the clip's end",
         [](StepDue& f) {
             f.Built(Animator("anims/hold.json"));
             // The clip stands at 1.5 + 1/60, where nothing moves, but its end at 2 is still
             // something to wait for.
             f.StepFor(1.5);
         },
         0.5 - 1.0 / 60},
        {"an animator at the end of its clip",
         [](StepDue& f) {
             f.Built(Animator("anims/hold.json"));
             f.StepFor(2.1);
         },
         eng::kIdle},
        {"an animator at half speed",
         [](StepDue& f) {
             // One frame moves the clip by only 0.5 / 60, and the clip time left takes twice as
             // long on the world's clock: (0.5 - 0.00833) * 2 is about 0.983 seconds.
             f.Built(R"({"type": "Animator", "speed": 0.5, "states": [{"name": "S",
                 "clip": "anims/hold.json"}]})");
         },
         (0.5 - 0.5 / 60) * 2},
        {"a stopped animator",
         [](StepDue& f) {
             f.Built(R"({"type": "Animator", "speed": 0, "states": [{"name": "S",
                 "clip": "anims/hold.json"}]})");
         },
         eng::kIdle},
        {"an ended animator whose flag opens a way on",
         [](StepDue& f) {
             auto& o = f.Built(R"({"type": "Animator", "parameters": ["go"], "states": [
                 {"name": "S", "clip": "anims/hold.json"}, {"name": "T", "clip": "anims/hold.json"}],
                 "transitions": [{"from": "S", "to": "T", "when": "go"}]})");
             f.StepFor(2.1);
             // Set after the clip has ended, when the animator alone would be idle, so the 0 can
             // only come from the transition now open.
             o.GetComponent<eng::Animator>()->SetTrigger("go");
         },
         0},
        {"a looping animator between its blinks",
         [](StepDue& f) {
             f.Built(Animator("anims/loop.json"));
             // The clip is at 1 + 1/60 and the blink starts at 3, which leaves about 1.983
             // seconds.
             f.StepFor(1);
         },
         3 - 1 - 1.0 / 60},
        {"an animator waiting for an event",
         [](StepDue& f) { f.Built(Animator("anims/event.json") + R"(, {"type": "NoSteps"})"); },
         1.25 - 1.0 / 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world per case keeps the objects and waits of earlier cases out of the due.
        Reset();
        c.setup(*this);
        double due = W().NextStepDue();
        // Infinity needs its own check, since the difference of two infinities is not a number and
        // EXPECT_NEAR would fail. The sign test rejects minus infinity.
        if (std::isinf(c.due))
            EXPECT_TRUE(std::isinf(due) && due > 0) << due;
        else
            EXPECT_NEAR(due, c.due, 1e-6);
    }
}

// Stepping only when due keeps every timed thing on time.
TEST_F(StepDue, SteppingWhenDueKeepsTime) {
    auto& o = Built(Animator("anims/hold.json"));
    auto& d = o.AddComponent<DueStepper>();
    bool done = false;
    // The flag comes in as a parameter, so the pointer is copied into the coroutine and does not
    // depend on the lambda's captures.
    auto mark = [](bool* flag) -> eng::Sequence {
        co_await eng::Wait(1.5);
        *flag = true;
    };
    d.StartSequence(mark(&done));
    double start = W().Time();
    int steps = 0;
    // The step limit ends the loop with a failed check if the wait never finishes.
    while (!done && steps < 1000) {
        double due = W().NextStepDue();
        // While the wait is pending there must be a finite due, and an infinite one could not be
        // used as a step length.
        ASSERT_FALSE(std::isinf(due));
        // A due of 0 means the next frame, so it becomes one ordinary frame, while a longer due is
        // crossed in a single step. The whole run takes about 33 steps: one for the new
        // component's start, one to the curve's start, some 30 while it moves and one to the
        // wait's end.
        W().Step(due > 0 ? due : 1.0 / 60);
        ++steps;
    }
    EXPECT_TRUE(done);
    EXPECT_NEAR(W().Time() - start, 1.5, 1.0 / 60);
    // The wait's end and the curve's start each took a single step, not one per frame.
    EXPECT_LT(steps, 60);
    // The last key's value, reached at clip time 1 and held, so the long final step did not
    // disturb the pose.
    EXPECT_FLOAT_EQ(o.transform.localPosition.x, 5);
}

TEST_F(StepDue, AFailingAnswerIsLoggedAndMeansNow) {
    auto& d = Obj().AddComponent<DueStepper>();
    d.throws = true;
    W().Step(1.0 / 60);
    // Counted after the step, so only problems logged by the NextStepDue call below are looked at.
    size_t before = eng::Log::Get().Count();
    // The component's own due is still idle, so the 0 comes from the handling of the exception,
    // which must not escape to the caller.
    EXPECT_EQ(W().NextStepDue(), 0);
    EXPECT_GE(eng::Log::Get().ProblemsSince(before), 1u);
}

}  // namespace
