/*
 * Exposes a wheel's settings and reports its simulated state. The wheel step writes spin,
 * compression and ground contact into the shared WheelState, and the getters here read the latest
 * values. Enabling and disabling add the wheel to the physics world and remove it.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rl {

// The state is allocated with the component, so the getters dereference it without a null check.
WheelCollider::WheelCollider() : state_(std::make_unique<WheelState>()) {}
// Defined here because the header only forward-declares WheelState, and unique_ptr needs the
// complete type to delete it.
WheelCollider::~WheelCollider() = default;

void WheelCollider::Describe(FieldTable<WheelCollider>& f) {
    f.Add("center", &WheelCollider::center)
        .Add("radius", &WheelCollider::radius)
        .Add("suspensionDistance", &WheelCollider::suspensionDistance)
        .Add("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Add("suspensionSpring", &WheelCollider::suspensionSpring)
        .Add("mass", &WheelCollider::mass)
        .Add("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .Add("forwardFriction", &WheelCollider::forwardFriction)
        .Add("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Add("motorTorque", &WheelCollider::motorTorque)
        .Add("brakeTorque", &WheelCollider::brakeTorque)
        .Add("steerAngle", &WheelCollider::steerAngle);
}

// Converts rad/s to turns per minute: 10 rad/s is about 95.5.
float WheelCollider::Rpm() const { return state_->omega * 60.0f / 6.28318530717959f; }
float WheelCollider::AngularVelocity() const { return state_->omega; }
float WheelCollider::SprungMass() const { return state_->sprungMass; }
bool WheelCollider::IsGrounded() const { return state_->grounded; }
float WheelCollider::Compression() const { return state_->compression; }

bool WheelCollider::GetGroundHit(WheelHit& out) const {
    if (!state_->grounded) return false;
    out = state_->hit;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform& t = GetTransform();
    Vector3 up = t.Up();
    Vector3 o = t.TransformPoint(center);
    // With 0.3 of travel and 0.1 compressed, the wheel hangs 0.2 below its fully compressed
    // centre.
    position = o - up * (suspensionDistance - state_->compression);
    // Applied right to left: spin about the axle, then steer, then the object's rotation. Swapping
    // spin and steer would make the steering axis roll with the wheel.
    rotation = t.Rotation() * Quaternion::AngleAxis(steerAngle, Vector3::Up()) * Quaternion::AngleAxis(state_->spinAngle, Vector3::Right());
}

// Skips disabled bodies and keeps climbing. The wheel step uses its own search, which tests for
// simulated bodies instead.
Rigidbody* WheelCollider::AttachedRigidbody() const {
    for (Transform* t = &GetTransform(); t; t = t->Parent())
        if (Rigidbody* rb = t->Object().GetComponent<Rigidbody>(); rb && rb->Enabled()) return rb;
    return nullptr;
}

void WheelCollider::OnEnable() { PhysicsWorld::For(GetWorld()).AddWheel(*this); }

void WheelCollider::OnDisable() {
    // The world may have no physics service at this point, in which case there is nothing to
    // remove.
    if (PhysicsWorld* w = GetWorld().Service<PhysicsWorld>()) w->RemoveWheel(*this);
}

}  // namespace rl
