#include "game/race/Ranker.h"

#include <cmath>

#include "game/race/RaceManager.h"

namespace Pelotan {

namespace {

// Ascending order; NaN sorts below every number so the sort always sees a consistent order.
int CompareValues(float x, float y) {
    const bool xNaN = std::isnan(x), yNaN = std::isnan(y);
    if (xNaN || yNaN) return xNaN == yNaN ? 0 : (xNaN ? -1 : 1);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

void Ranker::Describe(rl::FieldTable<Ranker>& f) {
    f.Add("racer", &Ranker::racer)
        .Add("raceCompletion", &Ranker::raceCompletion)
        .Add("speedRecord", &Ranker::speedRecord)
        .Add("finishOrder", &Ranker::finishOrder);
}

int Ranker::Compare(const Ranker& x, const Ranker& y) {
    const bool speedTrap = RaceManager::instance && RaceManager::instance->_raceType == RaceType::SpeedTrap;
    if (speedTrap) return CompareValues(x.speedRecord, y.speedRecord);
    // Greater is better: an earlier finish beats a later one, and any finish beats a racer still out.
    if (x.finishOrder != y.finishOrder) {
        if (x.finishOrder == 0) return -1;
        if (y.finishOrder == 0) return 1;
        return x.finishOrder < y.finishOrder ? 1 : -1;
    }
    return CompareValues(x.raceCompletion, y.raceCompletion);
}

}  // namespace Pelotan
