#pragma once
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Pelotan {

// One point of a skid streak: its centre, ground normal, the two edge points of the quad it ends
// and its opacity.
struct MarkSection {
    rl::Vector3 Pos;
    rl::Vector3 Normal;
    rl::Vector4 Tangent;
    rl::Vector3 Posl;
    rl::Vector3 Posr;
    uint8_t Intensity = 0;
    int LastIndex = 0;
};

}  // namespace Pelotan
