#include "game/race/Ranker.h"

namespace Pelotan {

void Ranker::Describe(rl::FieldTable<Ranker>& f) {
    f.Add("racer", &Ranker::racer).Add("raceCompletion", &Ranker::raceCompletion).Add("speedRecord", &Ranker::speedRecord);
}

int Ranker::Compare(const Ranker& x, const Ranker& y) {
    return x.raceCompletion < y.raceCompletion ? -1 : (x.raceCompletion > y.raceCompletion ? 1 : 0);
}

}  // namespace Pelotan
