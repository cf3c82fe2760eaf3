/*
 * Evaluates tyre grip from slip magnitude in three pieces that join without jumps when the slips
 * are in ascending order.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <cmath>

namespace rl {

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    if (s <= extremumSlip) {
        if (extremumSlip <= 0) return extremumValue;
        float t = s / extremumSlip;
        // Parabola that flattens at the peak: half the extremum slip already gives 0.75 of the
        // extremum value.
        return extremumValue * t * (2 - t);
    }
    if (s < asymptoteSlip) {
        float w = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        // Smoothstep blend, level at both ends; halfway it gives the mean of the two values.
        return extremumValue + (asymptoteValue - extremumValue) * (3 * w * w - 2 * w * w * w);
    }
    return asymptoteValue;
}

void WheelFrictionCurve::Describe(FieldTable<WheelFrictionCurve>& f) {
    f.Add("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .Add("extremumValue", &WheelFrictionCurve::extremumValue)
        .Add("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .Add("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .Add("stiffness", &WheelFrictionCurve::stiffness);
}

}  // namespace rl
