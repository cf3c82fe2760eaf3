#include "game/replay/GhostGap.h"

#include <algorithm>
#include <cmath>

#include "game/race/WaypointCircuit.h"
#include "game/replay/StateTrack.h"

namespace Pelotan {

namespace {
// A route point's direction is the chord to 0.1 m further on; a few steps of "move along the
// direction by the offset" settle on the foot of the perpendicular. Each step is bounded, so a
// point far off the route (a crash, a cut) cannot throw the estimate around the lap.
constexpr int kIterations = 4;
constexpr float kMaxStep = 25;  // metres per iteration
}  // namespace

float GhostGap::RouteDistanceNear(WaypointCircuit& route, const rl::Vector3& p, float guess) {
    float d = guess;
    for (int k = 0; k < kIterations; ++k) {
        const RoutePoint rp = route.GetRoutePoint(d);
        const float along = rl::Vector3::Dot(p - rp.position, rp.direction);
        if (!std::isfinite(along)) break;
        d += std::clamp(along, -kMaxStep, kMaxStep);
        if (std::fabs(along) < 0.01f) break;
    }
    return d;
}

float GhostGap::RouteDistanceAnywhere(WaypointCircuit& route, const rl::Vector3& p) {
    route.GetRoutePoint(0);  // fills Length
    const float length = route.Length;
    if (!(length > 0)) return 0;
    const float spacing = 2;
    float best = 0, bestDistance = INFINITY;
    for (float d = 0; d < length; d += spacing) {
        const float m = (route.GetRoutePosition(d) - p).SqrMagnitude();
        if (m < bestDistance) {
            bestDistance = m;
            best = d;
        }
    }
    return RouteDistanceNear(route, p, best);
}

void GhostGap::Build(const StateTrack& lap, WaypointCircuit& route) {
    distance_.clear();
    step_ = lap.StepSeconds();
    const int frames = lap.FrameCount();
    if (frames < 2) return;
    distance_.reserve(size_t(frames));
    VehicleState s = lap.Sample(0);
    origin_ = RouteDistanceAnywhere(route, s.Position);
    float d = origin_;
    float reached = 0;
    for (int i = 0; i < frames; ++i) {
        if (i > 0) {
            s = lap.Sample(i);
            d = RouteDistanceNear(route, s.Position, d + s.Velocity.Magnitude() * step_);
        }
        // A ghost that slid back (a crash, a respawn) has not reached less of the lap.
        reached = std::max(reached, d - origin_);
        distance_.push_back(reached);
    }
}

float GhostGap::GhostTimeAt(float distance) const {
    if (distance_.empty() || !(distance > distance_.front())) return 0;
    if (distance >= distance_.back()) return float(distance_.size() - 1) * step_;
    const auto it = std::upper_bound(distance_.begin(), distance_.end(), distance);
    const size_t hi = size_t(it - distance_.begin());
    const size_t lo = hi - 1;
    const float span = distance_[hi] - distance_[lo];
    const float t = span > 0 ? (distance - distance_[lo]) / span : 0;
    return (float(lo) + t) * step_;
}

}  // namespace Pelotan
