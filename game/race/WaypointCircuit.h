#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/race/RoutePoint.h"
#include "game/race/WaypointList.h"

namespace Pelotan {

// The route as a smooth closed curve through the route nodes, sampled by distance along the lap.
class WaypointCircuit : public rl::Component {
    RL_COMPONENT(WaypointCircuit)
public:
    WaypointList waypointList;
    std::vector<float> distances;
    int numPoints = 0;
    std::vector<rl::Vector3> points;
    float Length = 0;  // one closed lap; filled by the first sample
    // Scratch state of the last sample.
    int p0n = 0, p1n = 0, p2n = 0, p3n = 0;
    float i = 0;
    rl::Vector3 P0, P1, P2, P3;
    bool showPath = true;
    float pathSmoothness = 100;
    rl::Color pathColor = rl::Color::Yellow();

    static void Describe(rl::FieldTable<WaypointCircuit>& f);

    void OnCreate() override;

    // Position at dist and the unit direction towards the position 0.1 further on.
    RoutePoint GetRoutePoint(float dist);
    // Smooth route position at any distance, wrapped into one lap.
    rl::Vector3 GetRoutePosition(float dist);
    static rl::Vector3 CatmullRom(const rl::Vector3& p0, const rl::Vector3& p1, const rl::Vector3& p2,
                                  const rl::Vector3& p3, float i);
    void CachePositionsAndDistances();
    // Editing action: the route parent's direct children, ordered by name.
    void AddWaypointsFromChildren();
    std::vector<rl::Ref<rl::SceneObject>>& Waypoints() { return waypointList.items; }

private:
    // The first of the first n distances not below dist: a binary search while they rise (as the
    // cache lays them), the plain scan otherwise.
    int FirstNotBelow(float dist, int n);

    bool reportedUnusable_ = false;
    const float* checkedData_ = nullptr;  // the distances last checked for rising order, and the answer
    size_t checkedCount_ = 0;
    bool rising_ = false;
};

}  // namespace Pelotan
