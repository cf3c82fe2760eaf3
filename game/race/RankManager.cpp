/*
 * Keeps the running order of the race. RefreshRacerCount maintains the list of racers still in and
 * parks knocked-out ones behind them; SortRacers refills the front records from the trackers and
 * statistics every frame and sorts them best first. SetCarRank then turns that order into the rank
 * stored in each Statistics, which feeds back into the next sort as a tie-break. Code that needs
 * an up-to-date rank must therefore sort first and hand out ranks second.
 */
#include "game/race/RankManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/drift/DriftPointController.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"

namespace Pelotan {

RankManager* RankManager::instance = nullptr;

void RankManager::Describe(rl::FieldTable<RankManager>& f) {
    f.Add("racerRanks", &RankManager::racerRanks)
        .Add("racerStats", &RankManager::racerStats)
        .Add("totalRacers", &RankManager::totalRacers)
        .Add("currentRacers", &RankManager::currentRacers);
}

void RankManager::OnCreate() { instance = this; }

void RankManager::OnDestroyed() {
    // Clears the pointer only if it is still this object, so a manager created later is not lost.
    if (instance == this) instance = nullptr;
}

void RankManager::OnFirstFrame() {
    // The first pass comes after 0.1 s, then one every 0.5 s; between passes the stored ranks can
    // lag behind the sorted order.
    ScheduleRepeating([this] { SetCarRank(); }, 0.1f, 0.5f);
}

// Brings the list of live racers in line with the Statistics found in the world. It can be called
// repeatedly: a tracker already listed is not added twice, and a knocked-out racer is moved only
// once, while it is still in the list.
void RankManager::RefreshRacerCount() {
    std::vector<Statistics*> racers = GetWorld().FindObjectsOfType<Statistics>();
    totalRacers = int(racers.size());
    for (Statistics* racer : racers) {
        ProgressTracker* tracker = racer->GetComponent<ProgressTracker>();
        if (!tracker) continue;
        auto it = std::find_if(racerStats.begin(), racerStats.end(),
                               [tracker](const rl::Ref<ProgressTracker>& r) { return r.Get() == tracker; });
        if (racer->knockedOut) {
            if (it == racerStats.end()) continue;
            racerStats.erase(it);
            // Out of the race: placed behind every racer still in and ahead of those out before it,
            // and kept there; the live part of the ranking is sorted without it.
            auto record = std::find_if(racerRanks.begin(), racerRanks.end(),
                                       [racer](const Ranker& r) { return r.racer.Get() == &racer->Object(); });
            // The racer has already left racerStats, so its new size is the first index behind the
            // live ones. With six racers, the first one out goes to index 5 and gets rank 6, the
            // next to index 4 and rank 5.
            const size_t place = std::min(racerStats.size(), racerRanks.size() - 1);
            if (record != racerRanks.end()) {
                Ranker moved = *record;
                racerRanks.erase(record);
                racerRanks.insert(racerRanks.begin() + long(place), moved);
            }
            racer->rank = int(place) + 1;
        } else if (it == racerStats.end()) {
            racerStats.emplace_back(tracker);
        }
    }
    // The list starts with maxRacers blank records; this cuts the unused tail and never grows it.
    if (racerRanks.size() > size_t(totalRacers)) racerRanks.resize(size_t(totalRacers));
    currentRacers = int(racerStats.size());
    if (currentRacers > int(racerRanks.size()))
        rl::Log::Error(rl::Str("RankManager: ", currentRacers, " racers in the race, only ", racerRanks.size(),
                               " are ranked (at most ", maxRacers, ")"));
}

void RankManager::RegisterFinisher(rl::SceneObject& racer) {
    // A racer already in the list keeps its place, so registering it again changes nothing but the
    // sort.
    if (FinishOrder(racer) == 0) finishers_.emplace_back(&racer);
    SortRacers();
}

int RankManager::FinishOrder(const rl::SceneObject& racer) const {
    for (size_t k = 0; k < finishers_.size(); ++k)
        if (finishers_[k].Get() == &racer) return int(k) + 1;
    return 0;
}

void RankManager::OnUpdate() { SortRacers(); }

void RankManager::SortRacers() {
    // The smallest of the three sizes keeps both lists in bounds and leaves the records of
    // knocked-out racers, which lie behind, untouched.
    const size_t count = std::min({size_t(std::max(currentRacers, 0)), racerStats.size(), racerRanks.size()});
    for (size_t i = 0; i < count; ++i) {
        ProgressTracker* tracker = racerStats[i].Get();
        if (!tracker) continue;
        // The tracker keeps its racer's statistics (found on creation); look only when it has none.
        Statistics* stats = tracker->_statistics.Get();
        if (!stats) stats = tracker->GetComponent<Statistics>();
        Ranker& record = racerRanks[i];
        record.racer = &tracker->Object();
        record.stats = stats;
        // A racer stopped without crossing the line (for a replay) still counts as finished.
        if (stats && stats->finishedRace && FinishOrder(tracker->Object()) == 0) finishers_.emplace_back(&tracker->Object());
        record.finishOrder = FinishOrder(tracker->Object());
        // The one already ahead keeps its place when completions are equal.
        record.raceCompletion = tracker->raceCompletion - (stats ? float(stats->rank) / 10000.0f : 0.0f);
        record.speedRecord = stats ? stats->speedRecord : 0.0f;
    }
    // Compare treats greater as better, so the sort puts the worst first and the reversal below
    // brings the leader to index 0.
    std::sort(racerRanks.begin(), racerRanks.begin() + long(count),
              [](const Ranker& x, const Ranker& y) { return Ranker::Compare(x, y) < 0; });
    std::reverse(racerRanks.begin(), racerRanks.begin() + long(count));
}

// Tested from the highest threshold down, and reaching a threshold exactly is enough: with 9000,
// 6000 and 3000, a score of 6000 gives 2.
int RankManager::DriftMedalRank(float points, const RaceManager& rm) {
    if (points >= rm.goldDriftPoints) return 1;
    if (points >= rm.silverDriftPoints) return 2;
    if (points >= rm.bronzeDriftPoints) return 3;
    return 4;
}

// Uses the order left by the last SortRacers and does not sort itself. Racers beyond currentRacers
// are skipped, so a knocked-out racer keeps the rank given by RefreshRacerCount.
void RankManager::SetCarRank() {
    const RaceManager* rm = RaceManager::instance;
    const bool drift = rm && rm->_raceType == RaceType::Drift;
    const size_t count = std::min(size_t(std::max(currentRacers, 0)), racerRanks.size());
    for (size_t i = 0; i < count; ++i) {
        rl::SceneObject* racer = racerRanks[i].racer.Get();
        Statistics* stats = racer ? racer->GetComponent<Statistics>() : nullptr;
        if (!stats) continue;
        if (drift) {
            const auto* scorer = racer->GetComponent<DriftPointController>();
            const float points = scorer ? scorer->totalDriftPoints : 0.0f;
            // In a drift race the rank is a medal, so several racers can share one and it need not
            // match the running order.
            stats->rank = DriftMedalRank(points, *rm);
        } else {
            stats->rank = int(i) + 1;
        }
    }
}

}  // namespace Pelotan
