#pragma once
#include "engine/core/Field.h"

namespace rl {

// Suspension spring of a wheel: N/m, N·s/m, and the rest point on the travel (0 extended, 1 compressed).
struct JointSpring {
    float spring = 35000;
    float damper = 4500;
    float targetPosition = 0.5f;

    bool operator==(const JointSpring&) const = default;
    static void Describe(FieldTable<JointSpring>& f);
};

}  // namespace rl
