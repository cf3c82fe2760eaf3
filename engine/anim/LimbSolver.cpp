/*
 * Solves limb and look-at goals by turning transforms in world space. TwoBone sizes the triangle
 * of upper, lower and end to fit the target distance, swings it onto the target line, and sets the
 * end's rotation last. LookAt measures the head's remaining error afresh for each bone, so the
 * body has to turn before the head. Both work from the pose the transforms hold when called.
 */
#include "engine/anim/LimbSolver.h"

#include <algorithm>
#include <cmath>

namespace rl::LimbSolver {

namespace {
constexpr float kRadToDeg = 57.29577951f;

// Radians from 0 to pi; a vector of nearly no length gives 0 instead of a division by zero.
float AngleBetween(const Vector3& a, const Vector3& b) {
    float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (d < 1e-12f) return 0;
    return std::acos(std::clamp(Vector3::Dot(a, b) / d, -1.0f, 1.0f));
}

// Turns t by the world rotation r about its own origin.
void TurnWorld(Transform& t, const Quaternion& r) { t.SetRotation((r * t.Rotation()).Normalized()); }
}  // namespace

void TwoBone(Transform& upper, Transform& lower, Transform& end, const Vector3& target, const Quaternion& targetRotation,
             float positionWeight, float rotationWeight, const Vector3& bendHint) {
    positionWeight = std::clamp(positionWeight, 0.0f, 1.0f);
    rotationWeight = std::clamp(rotationWeight, 0.0f, 1.0f);
    if (positionWeight > 0) {
        const Vector3 a = upper.Position(), b = lower.Position(), c = end.Position();
        // The weight moves the goal, not the joint angles: at 0.5 the end aims for the midpoint
        // between its present place and the target.
        const Vector3 t = Vector3::LerpUnclamped(c, target, positionWeight);
        const float lab = (b - a).Magnitude(), lcb = (c - b).Magnitude();
        if (lab > 1e-5f && lcb > 1e-5f) {
            const float eps = 1e-4f * (lab + lcb);
            // Keeps the triangle just short of flat. Bones of 3 and 2 allow distances from 1.0005
            // to 4.9995, which also keeps the divisor for root1 above zero.
            const float lat = std::clamp((t - a).Magnitude(), std::fabs(lab - lcb) + eps, lab + lcb - eps);
            // Present and wanted angles at the root and the middle joint (law of cosines).
            const float root0 = AngleBetween(c - a, b - a);
            const float mid0 = AngleBetween(a - b, c - b);
            // With both bones 1 long and the target 1 away, root1 and mid1 are both acos(0.5), or
            // 60 degrees.
            const float root1 = std::acos(std::clamp((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat), -1.0f, 1.0f));
            const float mid1 = std::acos(std::clamp((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb), -1.0f, 1.0f));
            // A straight limb has no bend plane and this product vanishes; the hint, then world
            // up, then a fixed axis stand in, so Normalized gets a usable vector.
            Vector3 bendAxis = Vector3::Cross(c - a, b - a);
            if (bendAxis.SqrMagnitude() < 1e-10f * lab * lab * lcb * lcb) bendAxis = Vector3::Cross(c - a, bendHint);
            if (bendAxis.SqrMagnitude() < 1e-12f) bendAxis = Vector3::Cross(c - a, Vector3::Up());
            if (bendAxis.SqrMagnitude() < 1e-12f) bendAxis = Vector3::Right();
            bendAxis = bendAxis.Normalized();
            // Open or close the middle joint, then swing the whole limb onto the target line.
            TurnWorld(upper, Quaternion::AngleAxis((root1 - root0) * kRadToDeg, bendAxis));
            TurnWorld(lower, Quaternion::AngleAxis((mid1 - mid0) * kRadToDeg, bendAxis));
            // Read again because the two turns above moved the end; its distance from the root now
            // fits, and only the direction is left.
            const Vector3 c1 = end.Position();
            TurnWorld(upper, Quaternion::FromToRotation(c1 - a, t - a));
        }
    }
    if (rotationWeight > 0) end.SetRotation(Quaternion::Slerp(end.Rotation(), targetRotation, rotationWeight));
}

void LookAt(Transform* body, Transform& head, const Vector3& target, float weight, float bodyWeight, float headWeight,
            float clampWeight) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0) return;
    // A clampWeight of 0.5 allows 90 degrees.
    const float maxDegrees = 180.0f * (1 - std::clamp(clampWeight, 0.0f, 1.0f));
    auto turn = [&](Transform& bone, float share) {
        if (share <= 0) return;
        const Vector3 look = head.Rotation() * Vector3::Forward();
        const Vector3 want = target - head.Position();
        if (want.SqrMagnitude() < 1e-8f) return;
        Quaternion full = Quaternion::FromToRotation(look, want);
        float angle = Quaternion::Angle(Quaternion::Identity(), full);
        // The limit applies before the share: 120 degrees off with a limit of 90 and a share of
        // 0.2 turns 18.
        float allowed = std::min(angle, maxDegrees) * share;
        // Has to come before the division by angle below.
        if (angle <= 1e-4f) return;
        TurnWorld(bone, Quaternion::Slerp(Quaternion::Identity(), full, allowed / angle));
    };
    // The body takes its share first; the head then turns what is left of the way.
    if (body) turn(*body, weight * std::clamp(bodyWeight, 0.0f, 1.0f));
    turn(head, weight * std::clamp(headWeight, 0.0f, 1.0f));
}

}  // namespace rl::LimbSolver
