#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace rl {
class Rigidbody;
}

namespace Pelotan {

// Sways the rider's body with the bike's accelerations: sits on the rider's follow joint
// (`fakeCharPhysJoint`), whose local rotation the rider copies every frame. Braking pitches the
// body forward, accelerating sits it back, a sideways push rolls it against the push. A damped
// spring per axis, stepped with the physics so that the sway is the same at any frame rate.
class RiderSway : public rl::Component {
    RL_COMPONENT(RiderSway)
public:
    float frequency = 1.6f;       // Hz, the spring's own frequency
    float dampingRatio = 0.6f;    // 1 settles without overshoot
    float pitchPerG = 12;         // degrees of body pitch per g of braking (negative g: sits back)
    float rollPerG = 6;           // degrees of body roll per g of sideways acceleration
    float maxPitch = 15;          // degrees either way
    float maxRoll = 10;

    static void Describe(rl::FieldTable<RiderSway>& f);

    void OnEnable() override;
    void OnPhysicsStep() override;

    float Pitch() const { return pitch_; }
    float Roll() const { return roll_; }

private:
    rl::Rigidbody* Body();
    void Spring(float target, float& angle, float& rate, float dt) const;

    rl::Ref<rl::Rigidbody> body_;
    rl::Vector3 lastVelocity_{};
    bool primed_ = false;
    float pitch_ = 0, pitchRate_ = 0, roll_ = 0, rollRate_ = 0;
};

}  // namespace Pelotan
