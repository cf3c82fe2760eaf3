#pragma once
#include "engine/math/Vector3.h"

namespace Pelotan {

// One sample of the route: where it is and which way it runs (unit length).
struct RoutePoint {
    rl::Vector3 position;
    rl::Vector3 direction;
};

}  // namespace Pelotan
