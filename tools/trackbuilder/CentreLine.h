#pragma once
#include <vector>

#include "tools/trackbuilder/TrackDescription.h"

namespace trackbuilder {

using rl::Vector3;

// One evenly spaced point of the road's centre line.
struct CentreSample {
    float distance = 0;   // along the lap from the first control point
    Vector3 position;     // on the road surface
    Vector3 forward;      // direction of travel (follows the slope)
    Vector3 right;        // across the road, tilted by the banking
    Vector3 up;           // road surface normal
    float width = 12;
    float curvature = 0;  // 1/radius in the horizontal plane, signed: positive turns right
};

// The closed centre line through the control points (Catmull-Rom), resampled every `step` metres.
class CentreLine {
public:
    CentreLine(const TrackDescription& d, float step = 2.0f);

    const std::vector<CentreSample>& Samples() const { return samples_; }
    float Length() const { return length_; }
    // The sample at a distance along the lap (wrapping), linearly blended.
    CentreSample At(float distance) const;
    CentreSample AtFraction(float lapFraction) const { return At(lapFraction * length_); }
    // Smallest horizontal distance from p to the centre line, and the lap distance there.
    float DistanceTo(const Vector3& p, float* lapDistance = nullptr) const;

private:
    std::vector<CentreSample> samples_;
    float length_ = 0;
    float step_;
};

}  // namespace trackbuilder
