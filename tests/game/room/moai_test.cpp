// The statue sequence on simulated time: placed beyond the left edge, turned once at each
// mark by the animator's flags, stopped and thrown upward by the explosion, and replaced by
// the second statue 5 s after it rose above 1500; the named operations its clips call.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/rigid_body.h"
#include "game/room/moai.h"
#include "game/room/room_test_support.h"

namespace {

using Names = std::vector<std::string>;
constexpr double kFrame = 1.0 / 60.0;

class MoaiTest : public roomtest::RoomTest {
  protected:
    eng::GameObject* Moai() { return S().Resolve("/Stage/Moai"); }
    eng::Animator& Anim() { return *Moai()->GetComponent<eng::Animator>(); }
    float Facing() { return Moai()->transform.localEulerAngles.y; }
    // Runs frames until `done` holds; fails after `limit` seconds.
    template <class F>
    void RunUntil(F done, double limit = 30) {
        double end = Now() + limit;
        while (!done() && Now() < end)
            S().Frames(1);
        ASSERT_TRUE(done()) << "not reached within " << limit << " s";
    }
};

TEST_F(MoaiTest, TheWholeSequenceRunsFromTheLeftEdgeToTheSecondStatue) {
    Boot("room", "moai");
    // The camera is at the origin: the left edge at the statue's depth is at x = -540.
    EXPECT_FLOAT_EQ(Moai()->WorldPosition().x, -540 - 600);
    EXPECT_TRUE(LogHas("M:(-1140.0, 0.0, 1000.0)"));

    struct Turn {
        float facing;
        float x;
        std::string state;
    };
    std::vector<Turn> turns;
    float last = Facing();
    double explodeAt = -1, blastAt = -1, risenAt = -1, secondAt = -1;
    eng::Vec3 stoppedAt;
    bool sameFrame = false, stayedPut = true;
    while (Now() < 40 && secondAt < 0) {
        S().Frames(1);
        if (!Moai()->activeSelf()) {
            secondAt = Now();
            break;
        }
        if (Facing() != last) {
            last = Facing();
            turns.push_back({last, Moai()->WorldPosition().x, Anim().CurrentState()});
        }
        if (explodeAt < 0 && Anim().speed == 0) {
            explodeAt = Now();
            stoppedAt = Moai()->WorldPosition();
        }
        bool body = Moai()->GetComponent<eng::Rigidbody>() != nullptr;
        if (explodeAt >= 0 && blastAt < 0) {
            if (body) {
                blastAt = Now();
                sameFrame = PlayedAt("Bomb") >= 0 && Active("/Stage/Bomb") && Anim().speed == 1;
            } else if (!(Moai()->WorldPosition() == stoppedAt)) {
                stayedPut = false;
            }
        }
        if (risenAt < 0 && Moai()->WorldPosition().y > 1500) risenAt = Now();
    }

    // Each turn happens once, at its mark, in the order of the walk.
    ASSERT_EQ(turns.size(), 5u);
    std::vector<float> facings;
    for (auto& t : turns)
        facings.push_back(t.facing);
    EXPECT_EQ(facings, (std::vector<float>{180, 90, 270, 180, 90}));
    EXPECT_GT(turns[0].x, 0);         // the middle, on the way right
    EXPECT_GT(turns[2].x, 540 + 75);  // beyond the right edge
    EXPECT_LT(turns[2].x, 540 + 75 + 10);
    EXPECT_LT(turns[3].x, 0);  // the middle again, on the way back
    EXPECT_GT(turns[3].x, -10);
    EXPECT_EQ(turns[4].state, "Finale");  // the explosion's own turn
    EXPECT_TRUE(Anim().GetBool("isCenter1") && Anim().GetBool("isTurn") &&
                Anim().GetBool("isCenter2"));

    // Stopped for 1.5 s, then the sound, the body and the blast in one frame.
    ASSERT_GT(explodeAt, 0);
    EXPECT_TRUE(stayedPut);
    EXPECT_NEAR(blastAt - explodeAt, 1.5, kFrame + 1e-6);
    EXPECT_TRUE(sameFrame);

    ASSERT_GT(risenAt, 0);
    ASSERT_GT(secondAt, 0);
    EXPECT_NEAR(secondAt - risenAt, 5, kFrame + 1e-6);
    EXPECT_FALSE(Moai()->activeSelf());
    eng::GameObject* second = S().Resolve("/Stage/Moai2");
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FLOAT_EQ(second->WorldPosition().x, 540 + 25);
    S().Wait(0.5);
    EXPECT_TRUE(Active("/Stage/Moai2/Fukidashi"));
    EXPECT_GE(PlayedAt("Voice"), 0);
    EXPECT_GE(PlayedAt("Step"), 0);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(MoaiTest, TheMiddleTurnComesOncePerSettingOfItsFlag) {
    Boot("room", "moai");
    RunUntil([&] { return Anim().CurrentState() == "Wave"; });
    float facing = Facing();
    S().Frames(10);
    EXPECT_EQ(Facing(), facing);  // the flag stays set: no turn on every frame
    Anim().ResetTrigger("isCenter1");
    S().Frames(10);
    EXPECT_EQ(Facing(), std::fmod(facing + 90, 360.0f));
    EXPECT_TRUE(Anim().GetBool("isCenter1"));
}

TEST_F(MoaiTest, TheNamedOperationsTheClipsCall) {
    Boot("room", "moai");
    eng::World& w = S().world();
    eng::GameObject* moai = Moai();
    moai->transform.localEulerAngles.y = 180;
    w.SendMessage(moai, "Rotate90");
    EXPECT_EQ(Facing(), 90);
    w.SendMessage(moai, "WalkBegin");
    EXPECT_TRUE(LogHas("WalkBegin : (0.0, 90.0, 0.0)"));
    w.SendMessage(moai, "WaveHandEnd");
    EXPECT_TRUE(LogHas("WaveHandEnd : (0.0, 90.0, 0.0)"));
    S().Wait(0.5 - 2 * kFrame);
    EXPECT_EQ(Facing(), 90);
    S().Wait(2 * kFrame);
    EXPECT_EQ(Facing(), 0);
    w.SendMessage(moai, "StopAnimator");
    EXPECT_EQ(Anim().speed, 0);
    size_t sounds = PlayCount(), errors = Errors();
    w.SendMessage(moai, "PlaySound", std::string("Bomb"));
    w.SendMessage(moai, "PlaySound", std::string("Thunder"));
    EXPECT_EQ(SoundsFrom(sounds), Names{"Bomb"});
    EXPECT_EQ(Errors(), errors + 1);
}

TEST_F(MoaiTest, TheStatuePartShowsAtMostOneArmOrLid) {
    Boot("room", "moai");
    eng::World& w = S().world();
    eng::GameObject* body = S().Resolve("/Stage/Moai/Body");
    auto shown = [&] {
        Names out;
        for (auto& c : body->children())
            if (c->activeSelf()) out.push_back(c->name());
        return out;
    };
    EXPECT_EQ(shown(), Names{});  // hidden at activation
    const std::pair<const char*, Names> steps[] = {{"ShowArm1", {"Arm1"}},
                                                   {"ShowFuta2", {"Futa2"}},
                                                   {"ShowArm2", {"Arm2"}},
                                                   {"ShowFuta1", {"Futa1"}},
                                                   {"HideAll", {}}};
    for (auto& [op, expected] : steps) {
        w.SendMessage(body, op);
        EXPECT_EQ(shown(), expected) << op;
    }
}

}  // namespace
