/*
 * Evaluates a cubic Hermite curve between two pose keys. The constructor turns the keys'
 * velocities into tangents over the whole segment and the rotation between them into a rotation
 * vector in the first key's frame, so At only weighs these by the Hermite basis. Motion does not
 * differentiate that curve; it blends the stored velocities linearly.
 */
#include "game/replay/PoseSegment.h"

#include <algorithm>
#include <cmath>

namespace Pelotan {

namespace {

rl::Quaternion Conjugate(const rl::Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

// Rotation vector (axis times angle, radians) of a unit quaternion, the short way round.
rl::Vector3 Log(rl::Quaternion q) {
    // q and -q are the same rotation; taking the one with w >= 0 keeps the angle at or below pi.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    rl::Vector3 v{q.x, q.y, q.z};
    float s = v.Magnitude();
    // Near zero the sine equals its angle, so twice the vector part is the result and 0/0 is
    // avoided.
    if (s < 1e-7f) return v * 2.0f;
    return v * (2.0f * std::atan2(s, q.w) / s);
}

rl::Quaternion Exp(const rl::Vector3& r) {
    float angle = r.Magnitude();
    if (angle < 1e-7f) return rl::Quaternion(r.x * 0.5f, r.y * 0.5f, r.z * 0.5f, 1).Normalized();
    float s = std::sin(angle * 0.5f) / angle;
    return {r.x * s, r.y * s, r.z * s, std::cos(angle * 0.5f)};
}

}  // namespace

PoseSegment::PoseSegment(const PoseKey& a, const PoseKey& b, float stepSeconds) : a_(a), b_(b) {
    // Tangents are per segment, not per second: 30 frames of 0.02 s span 0.6 s, so 10 m/s becomes
    // a tangent of 6 m.
    const float span = float(std::max(1, b.frame - a.frame)) * stepSeconds;
    p0_ = a.Position();
    p1_ = b.Position();
    v0_ = a.Velocity() * span;
    v1_ = b.Velocity() * span;
    q0_ = a.Rotation();
    rl::Quaternion inverse = Conjugate(q0_);
    turn_ = Log(inverse * b.Rotation());
    w0_ = (inverse * a.AngularVelocity()) * span;
    w1_ = (inverse * b.AngularVelocity()) * span;
}

void PoseSegment::At(int frame, rl::Vector3& position, rl::Quaternion& rotation) const {
    if (frame <= a_.frame || b_.frame <= a_.frame) {
        position = p0_;
        rotation = q0_;
        return;
    }
    if (frame >= b_.frame) {
        position = p1_;
        rotation = b_.Rotation();
        return;
    }
    const float s = float(frame - a_.frame) / float(b_.frame - a_.frame);
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    position = p0_ * h00 + v0_ * h10 + p1_ * h01 + v1_ * h11;
    // At s = 1 only h01 is left, which gives q0 * Exp(turn), the second key's rotation.
    rotation = q0_ * Exp(w0_ * h10 + turn_ * h01 + w1_ * h11);
}

void PoseSegment::Motion(int frame, rl::Vector3& velocity, rl::Vector3& angularVelocity) const {
    float s = b_.frame > a_.frame ? std::clamp(float(frame - a_.frame) / float(b_.frame - a_.frame), 0.0f, 1.0f) : 0.0f;
    velocity = rl::Vector3::Lerp(a_.Velocity(), b_.Velocity(), s);
    angularVelocity = rl::Vector3::Lerp(a_.AngularVelocity(), b_.AngularVelocity(), s);
}

}  // namespace Pelotan
