// Timed sequences resume after the frame steps of the first frame their wait is over, end
// when their object stops being active, and tweens turn the shorter way round.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/headless/headless.h"
#include "engine/platform/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/world.h"

namespace {

// Checks when coroutine sequences and rotation tweens advance relative to world frames. Stepper
// appends a line to this shared list at the points it reaches, the fixture steps the world by
// sixtieths of a second, and the tests compare the list's order or count entries by prefix. The
// list outlives a test, so SetUp clears it before building a new world with one object and one
// Stepper.
std::vector<std::string> g_steps;

class Stepper : public eng::Component {
  public:
    bool hideSelf = false;
    bool fail = false;
    eng::Sequence Run() {
        g_steps.push_back("begin");
        co_await eng::Wait(0.1);
        g_steps.push_back("after 0.1 at frame " + std::to_string(world().FrameCount()));
        if (fail) throw std::runtime_error("step failed");
        // The coroutine is still running when its object goes inactive and carries on to the next
        // wait, where it ends, so its frame must outlive this call.
        if (hideSelf) gameObject().SetActive(false);
        co_await eng::Wait(0.5);
        g_steps.push_back("after 0.6");
    }
    bool flag = false;
    eng::Sequence WaitFlag() {
        // The lambda captures this rather than a copy of flag, so the wait sees a value set later
        // by the test.
        co_await eng::Until([this] { return flag; });
        g_steps.push_back("flag at frame " + std::to_string(world().FrameCount()));
    }
    void Update() override { g_steps.push_back("update " + std::to_string(world().FrameCount())); }
    void Done() { g_steps.push_back("done"); }
};

}  // namespace

ENG_COMPONENT(Stepper) {
    t.Handler("Done", &Stepper::Done);
}

namespace {

struct Sequences : ::testing::Test {
    // Declared before world and so destroyed after it, because the world's services hold a pointer
    // to it.
    eng::HeadlessPlatform platform;
    std::unique_ptr<eng::World> world;
    eng::GameObject* obj = nullptr;
    Stepper* st = nullptr;
    void SetUp() override {
        g_steps.clear();
        eng::Services s;
        s.platform = &platform;
        world = std::make_unique<eng::World>(s);
        obj = &world->CreateObject("S");
        st = &obj->AddComponent<Stepper>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(1.0 / 60);
    }
    // rfind at position 0 matches only a prefix, so "after" counts both waits and "after 0.6" just
    // the second.
    size_t Count(const std::string& prefix) {
        size_t n = 0;
        for (auto& s : g_steps)
            n += s.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(Sequences, ResumeAfterTheFrameStepsOfTheFrameTheWaitEnds) {
    st->StartSequence(st->Run());
    EXPECT_EQ(g_steps, (std::vector<std::string>{"begin"}));
    Frames(5);
    EXPECT_EQ(Count("after"), 0u);
    // Drops the entries up to frame 5, so the comparison below shows the order inside frame 6
    // alone.
    g_steps.clear();
    Frames(1);  // frame 6 is at 0.1 s
    EXPECT_EQ(g_steps, (std::vector<std::string>{"update 6", "after 0.1 at frame 6"}));
    Frames(40);
    EXPECT_EQ(Count("after 0.6"), 1u);
}

TEST_F(Sequences, EndWhenTheObjectBecomesInactiveAndNeverResume) {
    st->StartSequence(st->Run());
    // No frame runs between these calls, so a check of the active state made only in the next step
    // would miss the change.
    obj->SetActive(false);
    obj->SetActive(true);
    Frames(60);
    EXPECT_EQ(Count("after"), 0u);
    EXPECT_EQ(world->RunningSequences(*st), 0u);
}

TEST_F(Sequences, ASequenceMayDeactivateItsOwnObject) {
    st->hideSelf = true;
    st->StartSequence(st->Run());
    Frames(60);
    EXPECT_EQ(Count("after 0.1"), 1u);
    EXPECT_EQ(Count("after 0.6"), 0u);
}

TEST_F(Sequences, AnExceptionEndsOnlyThatSequence) {
    st->fail = true;
    size_t log = eng::Log::Get().Count();
    st->StartSequence(st->Run());
    Frames(60);
    EXPECT_EQ(Count("after 0.6"), 0u);
    EXPECT_EQ(eng::Log::Get().ProblemsSince(log), 1u);
    EXPECT_EQ(world->RunningSequences(*st), 0u);
    EXPECT_GT(Count("update"), 50u);
}

TEST_F(Sequences, UntilWaitsForItsCondition) {
    st->StartSequence(st->WaitFlag());
    Frames(3);
    st->flag = true;
    Frames(1);
    EXPECT_EQ(Count("flag at frame 4"), 1u);
}

TEST_F(Sequences, SequencesNeverStartOnAnInactiveObject) {
    obj->SetActive(false);
    st->StartSequence(st->Run());
    // Even "begin" is missing: calling Run() only creates the coroutine, and its body waits for
    // StartSequence.
    EXPECT_TRUE(g_steps.empty());
}

TEST(Tweens, ShortestTurn) {
    struct Case {
        float from, to, delta;
    };
    // Whole turns drop out: 10 to 350 is 340, less 360 gives -20. The half turn from 0 to -180
    // comes out as +180.
    const Case cases[] = {{0, 90, 90},    {315, 0, 45},   {0, 315, -45}, {10, 350, -20},
                          {-180, 180, 0}, {0, -180, 180}, {720, 45, 45}};
    for (auto& c : cases)
        EXPECT_FLOAT_EQ(eng::ShortestDelta(c.from, c.to), c.delta) << c.from << "->" << c.to;
}

TEST(Tweens, EasingsStartAtZeroAndEndAtOne) {
    for (auto e : {eng::Easing::Linear, eng::Easing::EaseOutExpo, eng::Easing::EaseInOutBack}) {
        EXPECT_NEAR(eng::Ease(e, 0), 0, 1e-6);
        // The usual expo formula, 1 - 2^(-10t), gives only 0.99902 at t = 1, so this tolerance
        // needs the end handled exactly.
        EXPECT_NEAR(eng::Ease(e, 1), 1, 1e-6);
    }
    EXPECT_LT(eng::Ease(eng::Easing::EaseInOutBack, 0.1f), 0);  // backs off first
    EXPECT_GT(eng::Ease(eng::Easing::EaseOutExpo, 0.5f), 0.9f);
}

TEST_F(Sequences, RotateToEndsAtTheTargetAngleAndSendsItsMessage) {
    obj->transform.localEulerAngles.z = 315;
    eng::RotateTween tw;
    tw.target = obj;
    tw.to = 0;
    tw.duration = 0.3;
    tw.easing = eng::Easing::Linear;
    tw.completeTarget = obj;
    tw.completeMessage = "Done";
    world->RotateTo(tw);
    Frames(9);  // 0.15 s: half way, the short way up through 337.5
    EXPECT_NEAR(obj->transform.localEulerAngles.z, 337.5f, 0.01f);
    EXPECT_EQ(Count("done"), 0u);
    Frames(9);
    // 315 plus the turn of 45 would be 360, so the finished tween has to hold the target 0 itself.
    EXPECT_FLOAT_EQ(obj->transform.localEulerAngles.z, 0);
    EXPECT_EQ(Count("done"), 1u);
    Frames(5);
    EXPECT_EQ(Count("done"), 1u);
}

}  // namespace
