#include "game/race/ProgressTracker.h"

#include "game/race/Statistics.h"
#include "game/race/WaypointCircuit.h"

namespace Pelotan {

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

void ProgressTracker::OnCreate() {}
void ProgressTracker::OnFirstFrame() {}
void ProgressTracker::OnUpdate() {}
void ProgressTracker::OnDestroyed() {}

}  // namespace Pelotan
