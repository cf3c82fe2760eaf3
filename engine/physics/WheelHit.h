#pragma once
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

namespace rl {

class Collider;

// Where a grounded wheel touches and how its tyre slips.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0;          // suspension load, N
    float forwardSlip = 0;    // negative when the wheel spins faster than the ground moves
    float sidewaysSlip = 0;   // radians, positive when the contact slides to the right
    Ref<Collider> collider;
};

}  // namespace rl
