#pragma once
#include <vector>

#include "engine/math/Vector3.h"

namespace Pelotan {

class StateTrack;
class WaypointCircuit;

// How far behind or ahead of the ghost the player is: for the ghost's lap, the time it took to reach
// each distance along the route from its lap start; the player's gap is their lap time minus the
// ghost's time at the distance the player has reached.
class GhostGap {
public:
    // Measures the lap along the route. Laps shorter than two frames give an empty table.
    void Build(const StateTrack& lap, WaypointCircuit& route);
    bool Ready() const { return !distance_.empty(); }

    // Route distance of the ghost's lap start (unwrapped; where the player's distances count from).
    float Origin() const { return origin_; }
    // Seconds the ghost took to reach `distance` metres past its lap start; 0 before the start, its
    // whole lap time past its last frame.
    float GhostTimeAt(float distance) const;
    // Seconds the player is behind the ghost (negative: ahead), at lapSeconds into the lap and
    // `distance` metres past the lap start.
    float Gap(float lapSeconds, float distance) const { return lapSeconds - GhostTimeAt(distance); }

    // The route distance nearest to p, searched from `guess` (unwrapped, stays near it): the route
    // may pass close to itself elsewhere, so only the stretch around the guess is looked at.
    static float RouteDistanceNear(WaypointCircuit& route, const rl::Vector3& p, float guess);
    // The route distance nearest to p over the whole lap.
    static float RouteDistanceAnywhere(WaypointCircuit& route, const rl::Vector3& p);

private:
    std::vector<float> distance_;  // per frame, metres past the lap start, never decreasing
    float step_ = 0;
    float origin_ = 0;
};

}  // namespace Pelotan
