#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace rl {

class Rigidbody;
struct WheelState;

// A ray-cast wheel with suspension and tyre friction acting on the nearest Rigidbody above it. It is
// not a solid shape: ray casts, triggers and collisions never see it, and it never moves its object.
// Field writes take effect from the next simulation step.
class WheelCollider : public Component {
    RL_COMPONENT(WheelCollider)
public:
    WheelCollider();
    ~WheelCollider() override;

    Vector3 center{};                 // wheel centre at full compression, object-local
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0;
    JointSpring suspensionSpring;
    float mass = 20;
    float wheelDampingRate = 0.25f;
    WheelFrictionCurve forwardFriction = WheelFrictionCurve::ForwardDefault();
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::SidewaysDefault();
    float motorTorque = 0;
    float brakeTorque = 0;            // negative acts as 0
    float steerAngle = 0;             // degrees about the object's up; positive steers right
    // Grip of the ground under the wheel, set by game code per surface: scales the stiffness of both
    // friction curves (1 = as authored). Runtime only, never saved or copied.
    float frictionScale = 1;

    float Rpm() const;
    float AngularVelocity() const;  // rad/s
    float SprungMass() const;
    bool IsGrounded() const;
    float Compression() const;  // metres of travel used, 0..suspensionDistance
    // False (record untouched) when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // Wheel centre on its suspension and its rotation with steer and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    Rigidbody* AttachedRigidbody() const;
    // Accepted for compatibility; the wheel model has no sub-steps.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
        (void)speedThreshold; (void)stepsBelow; (void)stepsAbove;
    }

    static void Describe(FieldTable<WheelCollider>& f);

    void OnEnable() override;
    void OnDisable() override;

    // Engine side (PhysicsWorld).
    WheelState& State() const { return *state_; }

private:
    std::unique_ptr<WheelState> state_;
};

}  // namespace rl
