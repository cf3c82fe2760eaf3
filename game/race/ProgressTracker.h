#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "game/race/RoutePoint.h"

namespace Pelotan {

class Statistics;
class WaypointCircuit;

// Follows its racer along the route: running distance, the route target ahead of the racer, and the
// share of the race done.
class ProgressTracker : public rl::Component {
    RL_COMPONENT(ProgressTracker)
public:
    rl::Ref<WaypointCircuit> circuit;
    float lookAheadForTargetOffset = 20;
    float lookAheadForTargetFactor = 0.1f;
    float lookAheadForSpeedOffset = 20;
    float lookAheadForSpeedFactor = 0.5f;
    rl::Ref<rl::SceneObject> target;
    rl::Ref<Statistics> _statistics;
    // A double: a long race runs past 2^21 m, where a float no longer takes a frame's few centimetres.
    double progressDistance = 0;
    float raceCompletion = 0;  // percent, two decimals
    rl::Vector3 lastPosition;
    float speed = 0;

    static void Describe(rl::FieldTable<ProgressTracker>& f);

    const RoutePoint& progressPoint() const { return progressPoint_; }

    // The highest completion a racer still out can show.
    static constexpr float kUnfinishedMost = 99.99f;
    // The route distance reached from `from` by moving up to `step` forwards without passing the
    // racer's own place on the route.
    // `reached`, when given, receives the route point there if the walk sampled it (else it is left).
    static double AdvanceToward(WaypointCircuit& route, const rl::Vector3& racer, double from, float step,
                                RoutePoint* reached = nullptr);

    void OnCreate() override;
    void OnFirstFrame() override;
    // Every physics step, where the driver reads the target: a frame of a quarter second would
    // otherwise leave the target as far behind as the bike rides in it.
    void OnPhysicsStep() override;
    void OnDestroyed() override;

private:
    RoutePoint progressPoint_;
    // The route point at progressDistance as last sampled (the walk ends on one it sampled): the next
    // step starts from it unless the distance or the route changed meanwhile.
    RoutePoint known_;
    double knownAt_ = 0;
    const WaypointCircuit* knownRoute_ = nullptr;
    bool reportedNoCircuit_ = false;
    bool reportedNoLength_ = false;
};

}  // namespace Pelotan
