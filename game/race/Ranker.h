#pragma once
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/core/Component.h"

namespace Pelotan {

class Statistics;

// One ranking record: a racer and the values it is sorted by.
struct Ranker {
    rl::Ref<rl::SceneObject> racer;
    rl::Ref<Statistics> stats;  // the racer's statistics, kept with it for per-frame readers
    float raceCompletion = 0;  // completion minus the rank tie-break term
    float speedRecord = 0;
    int finishOrder = 0;  // 1 for the first racer over the line, ...; 0 while still out

    // The sort key comparison: speed-trap sums in a SpeedTrap race; otherwise finishers first, in the
    // order they finished, then completion.
    static int Compare(const Ranker& x, const Ranker& y);

    static void Describe(rl::FieldTable<Ranker>& f);
};

}  // namespace Pelotan
