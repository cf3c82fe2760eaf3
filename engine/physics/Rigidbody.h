#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace rl {

class PhysicsWorld;
struct BodyState;

enum class RigidbodyInterpolation { None, Interpolate };
RL_ENUM_NAMES(RigidbodyInterpolation, "None", "Interpolate")

// A simulated body. Its solid colliders are every Collider on its object and on descendants that have
// no nearer Rigidbody. Plain fields take effect from the next simulation step; the methods below act
// at once.
class Rigidbody : public Component {
    RL_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;
    float drag = 0;           // per step: v *= max(0, 1 - drag * dt)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints;
    float maxAngularVelocity = 7;  // rad/s, enforced before each step
    // Swept against what it meets within a step (small, fast bodies that would pass through thin ground).
    bool continuousCollision = false;
    // Below this speed (m/s; a turn as slow at 10 cm out) for half a second, together with every
    // body joined to or resting on it, the body rests: it is left out of the simulation until code
    // moves or pushes it, or an awake body touches its group. 0: never rests (a kinematic body never does).
    float restSpeed = 0;

    // World-space velocities. A kinematic body is not moved by them but reports what was written
    // (its wheels roll at that speed); it starts still when switched either way.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Centre of mass in the object's local space. Writing it makes it custom (no longer recomputed
    // from the colliders); while the inertia tensor is automatic it is recomputed about the new centre.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // Diagonal inertia in the frame InertiaTensorRotation gives (local). Writing it makes it custom:
    // never recomputed until ResetInertiaTensor.
    Vector3 InertiaTensor() const;
    void SetInertiaTensor(const Vector3& diagonal);
    Quaternion InertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternion& q);
    void ResetInertiaTensor();

    // The simulated pose of the object (not the interpolated one shown between steps). Setting it
    // teleports: no sweep, velocity kept.
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    // Physics moves: a kinematic body sweeps to the pose during the next step, pushing what it meets;
    // a dynamic body is placed there at the start of the next step and keeps its velocity.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

    // Whether the body rests (see restSpeed); WakeUp puts it back into the simulation now.
    bool IsSleeping() const;
    void WakeUp();

    static void Describe(FieldTable<Rigidbody>& f);

    void OnEnable() override;
    void OnDisable() override;

    // Engine side (PhysicsWorld).
    BodyState& State() const { return *state_; }

private:
    std::unique_ptr<BodyState> state_;
};

}  // namespace rl
