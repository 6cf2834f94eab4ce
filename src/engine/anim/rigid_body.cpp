/*
 * Moves a body's velocity and position on at the fixed physics step. AddForce either changes the
 * velocity at once or adds to an acceleration that the next FixedUpdate uses up.
 */
#include "engine/anim/rigid_body.h"

#include <stdexcept>

#include "engine/anim/motion.h"
#include "engine/scene/world.h"

namespace eng {

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // Written as !(mass > 0) so that a NaN mass is refused as well as zero or a negative one.
    if ((mode == ForceMode::Force || mode == ForceMode::Impulse) && !(mass > 0))
        throw std::invalid_argument("Rigidbody on " + gameObject().Path() +
                                    ": the mass must be above 0");
    switch (mode) {
        case ForceMode::Force:
            pendingAcceleration_ = pendingAcceleration_ + force * (1.0f / mass);
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ = pendingAcceleration_ + force;
            break;
        case ForceMode::Impulse:
            velocity = velocity + force * (1.0f / mass);
            break;
        case ForceMode::VelocityChange:
            velocity = velocity + force;
            break;
    }
}

void Rigidbody::FixedUpdate() {
    const float dt = static_cast<float>(World::kPhysicsStep);
    // Taken before the kinematic check, so forces given to a kinematic body are dropped, not saved
    // up for later.
    Vec3 accel = std::exchange(pendingAcceleration_, Vec3{});
    if (isKinematic) return;
    if (useGravity) accel = accel + kGravity;
    velocity = velocity + accel * dt;
    // Dividing keeps the factor between 0 and 1, so even a large drag cannot reverse the velocity.
    if (drag > 0) velocity = velocity * (1.0f / (1.0f + drag * dt));
    MoveInWorld(gameObject(), velocity * dt);
    world().MarkDirty();
}

double Rigidbody::NextStepDue() const {
    bool moves =
        !isKinematic && (useGravity || velocity != Vec3{} || pendingAcceleration_ != Vec3{});
    return moves ? 0 : kIdle;
}

}  // namespace eng
