#pragma once
#include "engine/core/Field.h"

namespace rl {

// Tyre grip against slip: rises to the extremum, falls to the asymptote, flat beyond; scaled by
// stiffness (negative stiffness acts as 0).
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1;

    // Curve value at |slip|, without stiffness.
    float Evaluate(float slip) const;

    static WheelFrictionCurve ForwardDefault() { return {0.4f, 1, 0.8f, 0.5f, 1}; }
    static WheelFrictionCurve SidewaysDefault() { return {0.2f, 1, 0.5f, 0.75f, 1}; }

    bool operator==(const WheelFrictionCurve&) const = default;
    static void Describe(FieldTable<WheelFrictionCurve>& f);
};

}  // namespace rl
