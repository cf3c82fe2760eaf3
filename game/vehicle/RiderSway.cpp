#include "game/vehicle/RiderSway.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace Pelotan {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void RiderSway::Describe(rl::FieldTable<RiderSway>& f) {
    f.Add("frequency", &RiderSway::frequency)
        .Add("dampingRatio", &RiderSway::dampingRatio)
        .Add("pitchPerG", &RiderSway::pitchPerG)
        .Add("rollPerG", &RiderSway::rollPerG)
        .Add("maxPitch", &RiderSway::maxPitch)
        .Add("maxRoll", &RiderSway::maxRoll);
}

void RiderSway::OnEnable() {
    // A respawned or newly placed bike starts from rest: no jolt from the jump in velocity.
    primed_ = false;
    pitch_ = pitchRate_ = roll_ = rollRate_ = 0;
    GetTransform().SetLocalEulerAngles({0, 0, 0});
}

rl::Rigidbody* RiderSway::Body() {
    if (!body_) body_ = GetComponentInParent<rl::Rigidbody>();
    return body_.Get();
}

void RiderSway::Spring(float target, float& angle, float& rate, float dt) const {
    const float w = kTwoPi * std::max(frequency, 0.01f);
    // Semi-implicit Euler: stable for any step well below the spring's period.
    rate += (w * w * (target - angle) - 2 * dampingRatio * w * rate) * dt;
    angle += rate * dt;
}

void RiderSway::OnPhysicsStep() {
    rl::Rigidbody* rb = Body();
    const float dt = GetTime().DeltaTime();
    if (!rb || dt <= 0) return;
    const rl::Vector3 v = rb->Velocity();
    if (!primed_ || rb->isKinematic) {
        lastVelocity_ = v;
        primed_ = true;
        return;
    }
    // The bike's acceleration in its own frame, in g.
    const rl::Vector3 a = rb->Rotation().Inverse() * ((v - lastVelocity_) / dt) / kGravity;
    lastVelocity_ = v;
    // Braking (forward acceleration below zero) tips the body forward, which is +pitch; pushed
    // to the right, the body lags to the left, which is +roll.
    const float pitchGoal = std::clamp(-a.z * pitchPerG, -maxPitch, maxPitch);
    const float rollGoal = std::clamp(a.x * rollPerG, -maxRoll, maxRoll);
    Spring(pitchGoal, pitch_, pitchRate_, dt);
    Spring(rollGoal, roll_, rollRate_, dt);
    pitch_ = std::clamp(pitch_, -maxPitch, maxPitch);
    roll_ = std::clamp(roll_, -maxRoll, maxRoll);
    GetTransform().SetLocalEulerAngles({pitch_, 0, roll_});
}

}  // namespace Pelotan
