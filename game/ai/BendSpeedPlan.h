#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

namespace Pelotan {

class WaypointCircuit;

// How fast a rider may go at a place on the route so that, braking at a steady rate, it is slow
// enough for every bend ahead. The route's flat curvature is sampled once along the lap.
class BendSpeedPlan {
public:
    static constexpr float kSpacing = 2;     // m between curvature samples
    static constexpr float kHalfWindow = 10; // m either side over which a sample's turn is measured

    // Samples the route; an empty plan (route too short) allows any speed.
    void Build(WaypointCircuit& route);
    bool Empty() const { return curvature_.empty(); }
    float Length() const { return length_; }
    // Curvature (1/m, unsigned) at a route distance, wrapped into the lap.
    float CurvatureAt(float distance) const;
    // Highest speed (m/s) at `distance` from which braking at `brake` m/s² reaches every bend within
    // `reach` metres at no more than sqrt(grip / curvature).
    float SpeedAt(float distance, float grip, float brake, float reach) const;

private:
    // The sample a route distance falls on, wrapped into the lap (the plan is not empty).
    size_t SampleAt(float distance) const;
    std::vector<float> curvature_;
    mutable std::vector<float> corner_;  // grip / curvature per sample, for cornerGrip_
    mutable float cornerGrip_ = NAN;
    float length_ = 0;
};

}  // namespace Pelotan
