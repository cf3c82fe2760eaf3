#include "game/ai/BendSpeedPlan.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vector3.h"
#include "game/race/WaypointCircuit.h"

namespace Pelotan {

using rl::Vector3;

void BendSpeedPlan::Build(WaypointCircuit& route) {
    curvature_.clear();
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
    // Within the lap or the next one (nearly every call) one subtraction gives fmod's exact result.
    float d = distance;
    if (d >= length_ && d < 2 * length_) {
        d -= length_;
    } else if (!(d >= 0 && d < length_)) {
        d = std::fmod(distance, length_);
        if (d < 0) d += length_;
    }
    const size_t k = std::min(size_t(d / kSpacing), curvature_.size() - 1);
    return curvature_[k];
}

float BendSpeedPlan::SpeedAt(float distance, float grip, float brake, float reach) const {
    if (curvature_.empty() || !(grip > 0)) return INFINITY;
    float best = INFINITY;
    for (float ahead = 0; ahead <= reach; ahead += kSpacing) {
        const float room = 2 * brake * ahead;  // speed squared braking sheds on the way there
        // Each later bend's bound is at least its room, which only grows: none can lower the best.
        if (brake >= 0 && room >= best) break;
        const float k = CurvatureAt(distance + ahead);
        if (k < 1e-5f) continue;
        const float corner = grip / k;  // speed squared the bend allows
        best = std::min(best, corner + room);
    }
    return std::sqrt(best);
}

}  // namespace Pelotan
