#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/replay/PoseKey.h"

namespace Pelotan {

// The motion between two stored keys: position by a cubic curve through both keys with their
// velocities as tangents, rotation likewise on the turn from the first key to the second (with the
// angular velocities as tangents). Steady riding and steady turning are followed closely with keys
// far apart; the recorder adds keys wherever this curve strays from the recorded frames.
class PoseSegment {
public:
    PoseSegment() = default;
    PoseSegment(const PoseKey& a, const PoseKey& b, float stepSeconds);

    // The pose at a frame between the two keys (clamped to them).
    void At(int frame, rl::Vector3& position, rl::Quaternion& rotation) const;
    // Velocity and angular velocity at that frame, blended between the keys'.
    void Motion(int frame, rl::Vector3& velocity, rl::Vector3& angularVelocity) const;
    int FirstFrame() const { return a_.frame; }
    int LastFrame() const { return b_.frame; }

private:
    PoseKey a_, b_;
    rl::Vector3 p0_, p1_, v0_, v1_;  // position ends and tangents, per unit of segment time
    rl::Quaternion q0_ = rl::Quaternion::Identity();
    rl::Vector3 turn_, w0_, w1_;     // rotation vector of the whole turn and its tangents, in q0's frame
};

}  // namespace Pelotan
