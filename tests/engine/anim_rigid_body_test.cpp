// Rigid bodies added at run time: gravity, one-off forces in each force mode, and movement in
// world space under a moved and scaled parent.
#include <gtest/gtest.h>

#include "engine/anim/rigid_body.h"
#include "engine/backend/headless/headless.h"
#include "engine/scene/world.h"

namespace {

class RigidBodyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Services s;
        s.platform = &platform_;
        world_ = std::make_unique<eng::World>(s);
    }
    // Physics steps run in whole 0.02 s steps; a 1/60 s frame runs zero or one of them.
    void Steps(int n) {
        while (steps_ < n) {
            world_->Step(1.0 / 60);
            // Two frames last 0.0333 s and make one step. The small addition keeps a time that
            // rounding left just under a multiple of 0.02 from being cut down to the step before.
            steps_ = static_cast<int>((world_->Time() + 1e-9) / eng::World::kPhysicsStep);
        }
    }
    eng::HeadlessPlatform platform_;
    std::unique_ptr<eng::World> world_;
    int steps_ = 0;
};

// After 50 steps the fall is 9.81 * 0.0004 * 1275, about 5.003, where the exact curve would give
// 4.905. The test expects the stepped value.
TEST_F(RigidBodyTest, ABodyAddedAtRunTimeFallsUnderGravity) {
    auto& o = world_->CreateObject("Stone");
    auto& body = o.AddComponent<eng::Rigidbody>();
    EXPECT_FLOAT_EQ(body.mass, 1);
    EXPECT_TRUE(body.useGravity);
    Steps(50);  // one second
    EXPECT_NEAR(body.velocity.y, -9.81, 1e-3);
    // Semi-implicit steps: each adds the new velocity times the step.
    EXPECT_NEAR(o.transform.localPosition.y, -9.81 * 0.02 * 0.02 * (50 * 51 / 2), 1e-3);
    EXPECT_FLOAT_EQ(o.transform.localPosition.x, 0);
}

TEST_F(RigidBodyTest, EachForceModeChangesTheVelocityAsItShould) {
    struct Case {
        eng::ForceMode mode;
        float mass;
        float velocityAtOnce, velocityAfterOneStep;
    };
    // Over one step of 0.02 s, a force of 40000 gives 800 to mass 1 and 200 to mass 4.
    // `Acceleration` leaves the mass out, `Impulse` divides by mass but not by time, and
    // `VelocityChange` uses neither. The last two act before a step has run.
    const Case cases[] = {
        {eng::ForceMode::Force, 1, 0, 800},
        {eng::ForceMode::Force, 4, 0, 200},
        {eng::ForceMode::Acceleration, 4, 0, 800},
        {eng::ForceMode::Impulse, 4, 10000, 10000},
        {eng::ForceMode::VelocityChange, 4, 40000, 40000},
    };
    for (const Case& c : cases) {
        auto& o = world_->CreateObject("Body");
        auto& body = o.AddComponent<eng::Rigidbody>();
        body.useGravity = false;
        body.mass = c.mass;
        body.AddForce({0, 40000, 0}, c.mode);
        EXPECT_FLOAT_EQ(body.velocity.y, c.velocityAtOnce) << static_cast<int>(c.mode);
        Steps(steps_ + 1);
        EXPECT_FLOAT_EQ(body.velocity.y, c.velocityAfterOneStep) << static_cast<int>(c.mode);
        // A one-off force acts once only.
        Steps(steps_ + 3);
        EXPECT_FLOAT_EQ(body.velocity.y, c.velocityAfterOneStep) << static_cast<int>(c.mode);
        world_->Destroy(o);
    }
}

// Velocity treated as local would be turned by the parent's 90 degrees and doubled by its scale,
// ending 100 units to the side instead of 50 up.
TEST_F(RigidBodyTest, ABodyMovesInWorldSpaceUnderATransformedParent) {
    auto& parent = world_->CreateObject("Holder");
    parent.transform.localPosition = {100, 0, 0};
    parent.transform.localScale = {2, 2, 2};
    parent.transform.localEulerAngles = {0, 0, 90};
    auto& o = world_->CreateObject("Stone", &parent);
    auto& body = o.AddComponent<eng::Rigidbody>();
    body.useGravity = false;
    body.velocity = {0, 50, 0};
    eng::Vec3 start = o.WorldPosition();
    Steps(50);
    eng::Vec3 end = o.WorldPosition();
    EXPECT_NEAR(end.x - start.x, 0, 1e-3);
    EXPECT_NEAR(end.y - start.y, 50, 1e-3);
}

TEST_F(RigidBodyTest, AKinematicBodyStaysAndAForceNeedsAMass) {
    auto& o = world_->CreateObject("Pillar");
    auto& body = o.AddComponent<eng::Rigidbody>();
    body.isKinematic = true;
    // Gravity is left on as well, so neither it nor the force may move a kinematic body.
    body.AddForce({0, 100, 0});
    Steps(10);
    EXPECT_EQ(o.transform.localPosition, (eng::Vec3{}));
    // A plain force is divided by the mass, so a mass of 0 is refused with an exception.
    body.mass = 0;
    EXPECT_THROW(body.AddForce({0, 1, 0}), std::invalid_argument);
}

}  // namespace
