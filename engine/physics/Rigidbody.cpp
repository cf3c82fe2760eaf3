/*
 * Gives other code its handle on a simulated body by reading and writing the BodyState it shares
 * with the PhysicsWorld. OnEnable hands the body to the world and OnDisable takes it out; while
 * state_->world is set, the pose lives in the state, otherwise pose calls go straight to the
 * transform. Velocity writes and impulses change the state at once, while forces and moves are
 * stored there for a step. Setters of mass properties mark them dirty and have the world recompute
 * them immediately if there is one.
 */
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

namespace rl {

// The state exists for the component's whole life, so the methods use state_ unchecked and test
// only the world and Bullet body inside it.
Rigidbody::Rigidbody() : state_(std::make_unique<BodyState>()) {}
// Defined here because unique_ptr needs the complete BodyState to delete it, and the header only
// declares that type.
Rigidbody::~Rigidbody() = default;

void Rigidbody::Describe(FieldTable<Rigidbody>& f) {
    f.Add("mass", &Rigidbody::mass)
        .Add("drag", &Rigidbody::drag)
        .Add("angularDrag", &Rigidbody::angularDrag)
        .Add("useGravity", &Rigidbody::useGravity)
        .Add("isKinematic", &Rigidbody::isKinematic)
        .Add("interpolation", &Rigidbody::interpolation)
        .Add("constraints", &Rigidbody::constraints)
        .Add("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Add("continuousCollision", &Rigidbody::continuousCollision)
        .Add("restSpeed", &Rigidbody::restSpeed);
}

bool Rigidbody::IsSleeping() const { return state_->body && state_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
    // A body with DISABLE_DEACTIVATION cannot fall asleep and keeps that state. The argument true
    // forces activation, which Bullet otherwise refuses for static and kinematic objects.
    if (state_->body && state_->body->getActivationState() != DISABLE_DEACTIVATION) state_->body->activate(true);
    state_->resting = false;
}

void Rigidbody::OnEnable() { PhysicsWorld::For(GetWorld()).AddBody(*this); }

void Rigidbody::OnDisable() {
    if (state_->world) state_->world->RemoveBody(*this);
}

Vector3 Rigidbody::Velocity() const { return state_->velocity; }
// A kinematic body is not moved by its velocity (its moves and pose writes do that), but it reports
// the velocity written to it: its wheels roll with it and readers see how fast it goes.
void Rigidbody::SetVelocity(const Vector3& v) { state_->velocity = v; }
Vector3 Rigidbody::AngularVelocity() const { return state_->angularVelocity; }
void Rigidbody::SetAngularVelocity(const Vector3& w) { state_->angularVelocity = w; }

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Adds the turn's share, w x r, with r measured from the centre of mass: turning at (0, 2, 0),
    // a point 1 m along x gains (0, 0, -2).
    return state_->velocity + Vector3::Cross(state_->angularVelocity, worldPoint - WorldCenterOfMass());
}

Vector3 Rigidbody::CenterOfMass() const {
    // A pending change is worked out on reading, hence the const_cast. Outside a world the stored
    // value is returned as it is.
    if (state_->world && state_->massDirty) state_->world->MassChanged(const_cast<Rigidbody&>(*this));
    return state_->centerOfMass;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    state_->customCenterOfMass = true;
    state_->centerOfMass = local;
    // The new value and flags must be in place before MassChanged, which works from them. Without
    // a world the dirty mark stays for later.
    state_->massDirty = true;
    if (state_->world) state_->world->MassChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
    state_->customCenterOfMass = false;
    state_->massDirty = true;
    if (state_->world) state_->world->MassChanged(*this);
}

// The local centre is turned and shifted but not scaled by the object's scale.
Vector3 Rigidbody::WorldCenterOfMass() const { return Position() + Rotation() * CenterOfMass(); }

Vector3 Rigidbody::InertiaTensor() const {
    if (state_->world && state_->massDirty) state_->world->MassChanged(const_cast<Rigidbody&>(*this));
    return state_->inertia;
}

void Rigidbody::SetInertiaTensor(const Vector3& diagonal) {
    // One flag covers both the diagonal and its rotation, so writing either makes the pair custom.
    state_->customInertia = true;
    state_->inertia = diagonal;
    state_->massDirty = true;
    if (state_->world) state_->world->MassChanged(*this);
}

Quaternion Rigidbody::InertiaTensorRotation() const {
    if (state_->world && state_->massDirty) state_->world->MassChanged(const_cast<Rigidbody&>(*this));
    return state_->inertiaRotation;
}

void Rigidbody::SetInertiaTensorRotation(const Quaternion& q) {
    state_->customInertia = true;
    state_->inertiaRotation = q.Normalized();
    state_->massDirty = true;
    if (state_->world) state_->world->MassChanged(*this);
}

void Rigidbody::ResetInertiaTensor() {
    state_->customInertia = false;
    state_->massDirty = true;
    if (state_->world) state_->world->MassChanged(*this);
}

Vector3 Rigidbody::Position() const { return state_->world ? state_->position : GetTransform().Position(); }
Quaternion Rigidbody::Rotation() const { return state_->world ? state_->rotation : GetTransform().Rotation(); }

void Rigidbody::SetPosition(const Vector3& p) {
    if (!state_->world) {
        GetTransform().SetPosition(p);
        return;
    }
    state_->position = p;
    // Drops a move still waiting for the next step, which would otherwise carry the body away from
    // the pose set here.
    state_->hasMovePosition = false;
    state_->world->TeleportBody(*this);
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (!state_->world) {
        GetTransform().SetRotation(q);
        return;
    }
    state_->rotation = q.Normalized();
    state_->hasMoveRotation = false;
    state_->world->TeleportBody(*this);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!state_->world) {
        GetTransform().SetPosition(p);
        return;
    }
    // Only noted here for the step; a second call before it replaces the first target.
    state_->hasMovePosition = true;
    state_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!state_->world) {
        GetTransform().SetRotation(q);
        return;
    }
    state_->hasMoveRotation = true;
    state_->moveRotation = q.Normalized();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        // Force and Acceleration add up until a step uses them, whereas the other two modes change
        // the velocity now. An impulse of 10 on a mass of 2 adds 5 m/s; a mass of zero or less
        // counts as 1.
        case ForceMode::Force: state_->force += force; break;
        case ForceMode::Acceleration: state_->acceleration += force; break;
        case ForceMode::Impulse: state_->velocity += force / (mass > 0 ? mass : 1.0f); break;
        case ForceMode::VelocityChange: state_->velocity += force; break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) { AddForce(Rotation() * localForce, mode); }

namespace {
// I_world⁻¹ · torque, with the principal frame rot · inertiaRotation; zero inertia gives no turn.
Vector3 InverseInertiaTimes(const BodyState& s, const Quaternion& rot, const Vector3& t) {
    // Inertia is diagonal only in this frame, so the torque is turned into it, divided per axis
    // and turned back. A torque of 6 about an axis with inertia 2 gives 3.
    Quaternion frame = rot * s.inertiaRotation;
    Vector3 local = frame.Inverse() * t;
    for (int i = 0; i < 3; ++i) local[i] = s.inertia[i] > 0 ? local[i] / s.inertia[i] : 0;
    return frame * local;
}
}  // namespace

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force: state_->torque += torque; break;
        case ForceMode::Acceleration: state_->angularAcceleration += torque; break;
        // InertiaTensor is called for its side effect: it brings a dirty inertia up to date before
        // the helper reads it from the state.
        case ForceMode::Impulse: InertiaTensor(); state_->angularVelocity += InverseInertiaTimes(*state_, Rotation(), torque); break;
        case ForceMode::VelocityChange: state_->angularVelocity += torque; break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) { AddTorque(Rotation() * localTorque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm runs from the centre of mass, so a force applied exactly there adds no turn. A
    // force (0, 0, 10) acting 2 m along x gives (0, -20, 0), handled in the same mode as the push.
    AddTorque(Vector3::Cross(worldPoint - WorldCenterOfMass(), force), mode);
}

}  // namespace rl
