#include "game/race/ProgressTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"
#include "game/race/WaypointCircuit.h"

namespace Pelotan {

using rl::Vector3;

void ProgressTracker::Describe(rl::FieldTable<ProgressTracker>& f) {
    f.Add("circuit", &ProgressTracker::circuit)
        .Add("lookAheadForTargetOffset", &ProgressTracker::lookAheadForTargetOffset)
        .Add("lookAheadForTargetFactor", &ProgressTracker::lookAheadForTargetFactor)
        .Add("lookAheadForSpeedOffset", &ProgressTracker::lookAheadForSpeedOffset)
        .Add("lookAheadForSpeedFactor", &ProgressTracker::lookAheadForSpeedFactor)
        .Add("target", &ProgressTracker::target)
        .Add("_statistics", &ProgressTracker::_statistics)
        .Add("progressDistance", &ProgressTracker::progressDistance)
        .Add("raceCompletion", &ProgressTracker::raceCompletion)
        .Add("lastPosition", &ProgressTracker::lastPosition)
        .Add("speed", &ProgressTracker::speed);
}

void ProgressTracker::OnCreate() {
    target = GetWorld().CreateObject("pt");
    circuit = GetWorld().FindObjectOfType<WaypointCircuit>();
    _statistics = GetComponent<Statistics>();
    if (Statistics* s = _statistics.Get()) s->target = target;
}

void ProgressTracker::OnFirstFrame() {
    rl::SceneObject* t = target.Get();
    Statistics* s = _statistics.Get();
    if (t && s) t->SetName(s->racerDetails.racerName + " Progress Tracker");
}

namespace {

// The route sample at a running distance of any size: wrapped to one lap in double first, so the
// sample is as exact on lap 1000 as on lap 1.
float InLap(const WaypointCircuit& route, double dist) {
    const double length = route.Length;
    if (length > 0 && std::isfinite(dist)) dist -= std::floor(dist / length) * length;
    return float(dist);
}

RoutePoint RouteAt(WaypointCircuit& route, double dist) { return route.GetRoutePoint(InLap(route, dist)); }

}  // namespace

double ProgressTracker::AdvanceToward(WaypointCircuit& route, const Vector3& racer, double from, float step,
                                      RoutePoint* reached) {
    // Half the gap overshoots when most of the gap is sideways (a racer off the road or beside it
    // past a bend), and once past the racer the point can run on lap after lap. So the point stops
    // where the racer stands level with the route: walk the step in short pieces and, in the first
    // piece that would pass the racer, find that place by halving.
    constexpr double kPiece = 5;
    double lo = from;
    auto ahead = [&](double dist, RoutePoint& p) {
        p = RouteAt(route, dist);
        return Vector3::Dot(p.position - racer, p.direction);
    };
    RoutePoint at, loPoint;
    bool loSampled = false;
    while (lo < from + step) {
        const double hi = std::min(lo + kPiece, from + step);
        if (ahead(hi, at) < 0) {
            lo = hi;
            loPoint = at;
            loSampled = true;
            continue;
        }
        double passed = hi;
        for (int k = 0; k < 10; ++k) {
            const double mid = 0.5 * (lo + passed);
            if (ahead(mid, at) < 0) {
                lo = mid;
                loPoint = at;
                loSampled = true;
            } else {
                passed = mid;
            }
        }
        break;
    }
    if (reached && loSampled) *reached = loPoint;
    return lo;
}

void ProgressTracker::OnPhysicsStep() {
    RaceManager* rm = RaceManager::instance;
    if (!rm) return;
    WaypointCircuit* route = circuit.Get();
    if (!route) {
        if (!reportedNoCircuit_) {
            rl::Log::Error(rl::Str("ProgressTracker on '", Name(), "': the scene has no route circuit"));
            reportedNoCircuit_ = true;
        }
        return;
    }

    const Vector3 position = GetTransform().Position();
    const float dt = GetTime().DeltaTime();
    if (dt > 0) speed += (Vector3::Distance(lastPosition, position) / dt - speed) * std::min(dt, 1.0f);

    if (rl::SceneObject* t = target.Get()) {
        // Only the place is wanted here, not the direction a second sample would give.
        t->transform.SetPosition(
            route->GetRoutePosition(InLap(*route, progressDistance + lookAheadForTargetOffset + lookAheadForTargetFactor * speed)));
        Vector3 facing =
            RouteAt(*route, progressDistance + lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed).direction;
        if (facing != Vector3{}) t->transform.SetRotation(rl::Quaternion::LookRotation(facing));
    }

    progressPoint_ = knownRoute_ == route && knownAt_ == progressDistance ? known_ : RouteAt(*route, progressDistance);
    known_ = progressPoint_;
    // Halve the gap each step: the point never jumps, so cutting across the infield gains nothing.
    const Vector3 gap = progressPoint_.position - position;
    const float along = Vector3::Dot(gap, progressPoint_.direction);
    if (along < 0) progressDistance = AdvanceToward(*route, position, progressDistance, gap.Magnitude() * 0.5f, &known_);
    else if (along > 5) progressDistance -= gap.Magnitude() * 0.5f;
    // known_ lies at progressDistance unless the point was pulled back.
    knownRoute_ = along > 5 ? nullptr : route;
    knownAt_ = progressDistance;

    lastPosition = position;

    Statistics* s = _statistics.Get();
    float completion = raceCompletion;
    if (s && s->finishedRace) {
        completion = 100;
    } else if (!(s && s->knockedOut)) {
        const float raceLength = route->Length * float(rm->totalLaps);
        if (raceLength > 0) {
            // Only a finish makes 100: a racer who rode past the line without a lap counted stays below.
            completion = std::min(float(progressDistance / raceLength * 100), kUnfinishedMost);
        } else if (!reportedNoLength_) {
            rl::Log::Error(rl::Str("ProgressTracker on '", Name(), "': the race has no length (",
                                   rm->totalLaps, " laps of ", route->Length, ")"));
            reportedNoLength_ = true;
        }
    }
    raceCompletion = rl::Mathf::Round(completion * 100) / 100;
}

void ProgressTracker::OnDestroyed() {
    if (rl::SceneObject* t = target.Get()) GetWorld().Destroy(t);
}

}  // namespace Pelotan
