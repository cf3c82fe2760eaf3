#pragma once
#include <vector>

#include "engine/math/Vector3.h"

namespace rl {

// Shares body mass M between wheels at the given points (body frame) so the shares sum to M and
// balance about the centre of mass G: one wheel carries all; two split along their axis; more take
// the least-norm split (negative shares clipped and the rest renormalised).
std::vector<float> SplitSprungMass(const std::vector<Vector3>& wheels, const Vector3& centerOfMass, float mass);

}  // namespace rl
