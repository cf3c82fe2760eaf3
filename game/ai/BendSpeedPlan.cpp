#include "game/ai/BendSpeedPlan.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vector3.h"
#include "game/race/WaypointCircuit.h"

namespace Pelotan {

using rl::Vector3;

void BendSpeedPlan::Build(WaypointCircuit& route) {
    curvature_.clear();
    cornerGrip_ = NAN;
    route.GetRoutePoint(0);  // the first sample fills the lap length
    length_ = route.Length;
    if (!(length_ > 4 * kHalfWindow)) return;
    const int n = int(std::ceil(length_ / kSpacing));
    curvature_.resize(size_t(n));
    auto flat = [&](float d) {
        const Vector3 v = route.GetRoutePoint(d).direction;
        return Vector3{v.x, 0, v.z};
    };
    for (int k = 0; k < n; ++k) {
        const float d = float(k) * kSpacing;
        const float turn = Vector3::Angle(flat(d - kHalfWindow), flat(d + kHalfWindow)) * 0.017453292f;
        curvature_[size_t(k)] = turn / (2 * kHalfWindow);
    }
}

float BendSpeedPlan::CurvatureAt(float distance) const {
    if (curvature_.empty()) return 0;
    return curvature_[SampleAt(distance)];
}

size_t BendSpeedPlan::SampleAt(float distance) const {
    // Within the lap or the next one (nearly every call) one subtraction gives fmod's exact result.
    float d = distance;
    if (d >= length_ && d < 2 * length_) {
        d -= length_;
    } else if (!(d >= 0 && d < length_)) {
        d = std::fmod(distance, length_);
        if (d < 0) d += length_;
    }
    return std::min(size_t(d / kSpacing), curvature_.size() - 1);
}

float BendSpeedPlan::SpeedAt(float distance, float grip, float brake, float reach) const {
    if (curvature_.empty() || !(grip > 0)) return INFINITY;
    // The speed squared each sample's bend allows, for this grip (a rider's grip stays the same);
    // infinite where the road is straight.
    if (!(grip == cornerGrip_)) {
        corner_.resize(curvature_.size());
        for (size_t k = 0; k < curvature_.size(); ++k) corner_[k] = curvature_[k] < 1e-5f ? INFINITY : grip / curvature_[k];
        cornerGrip_ = grip;
    }
    float best = INFINITY;
    for (float ahead = 0; ahead <= reach; ahead += kSpacing) {
        const float room = 2 * brake * ahead;  // speed squared braking sheds on the way there
        // Each later bend's bound is at least its room, which only grows: none can lower the best.
        if (brake >= 0 && room >= best) break;
        best = std::min(best, corner_[SampleAt(distance + ahead)] + room);
    }
    return std::sqrt(best);
}

}  // namespace Pelotan
