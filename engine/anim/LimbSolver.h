#pragma once
#include "engine/core/Transform.h"

namespace rl {

// Inverse kinematics on transforms, in world space.
namespace LimbSolver {

// Turns a two-bone limb (upper -> lower -> end) so that end reaches target, blended by
// positionWeight, and then turns end towards targetRotation by rotationWeight. The limb bends in
// the plane it already bends in; a straight limb bends towards bendHint (a world direction).
// Out of reach, the limb points straight at the target.
void TwoBone(Transform& upper, Transform& lower, Transform& end, const Vector3& target, const Quaternion& targetRotation,
             float positionWeight, float rotationWeight, const Vector3& bendHint);

// Turns body (may be null) and head so that the head's forward looks at target. weight scales the
// whole look; bodyWeight and headWeight share it between the two; no bone turns more than
// 180 x (1 - clampWeight) degrees (clampWeight 0: unlimited, 1: no turn at all).
void LookAt(Transform* body, Transform& head, const Vector3& target, float weight, float bodyWeight, float headWeight,
            float clampWeight);

}  // namespace LimbSolver

}  // namespace rl
