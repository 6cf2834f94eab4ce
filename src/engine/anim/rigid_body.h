#pragma once

#include "engine/scene/game_object.h"

namespace eng {

// How AddForce acts: Force and Acceleration act over the next physics step (Force divided
// by the mass); Impulse and VelocityChange change the velocity at once (Impulse divided by
// the mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A body that moves its object in world space at each physics step: gravity (when
// `useGravity`), the forces given since the last step, linear drag. Its default settings
// are those of a body added at run time: mass 1, gravity on, no drag.
class Rigidbody : public Component {
  public:
    static constexpr Vec3 kGravity{0, -9.81f, 0};

    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;
    Vec3 velocity;

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void FixedUpdate() override;
    // Idle while nothing moves it: kinematic, or at rest with no gravity and no force given.
    double NextStepDue() const override;

  private:
    Vec3 pendingAcceleration_;
};

}  // namespace eng
