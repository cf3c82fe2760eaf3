#include "game/race/RankManager.h"

#include "game/race/ProgressTracker.h"

namespace Pelotan {

RankManager* RankManager::instance = nullptr;

void RankManager::Describe(rl::FieldTable<RankManager>& f) {
    f.Add("racerRanks", &RankManager::racerRanks)
        .Add("racerStats", &RankManager::racerStats)
        .Add("totalRacers", &RankManager::totalRacers)
        .Add("currentRacers", &RankManager::currentRacers);
}

void RankManager::OnCreate() { instance = this; }
void RankManager::OnFirstFrame() {}
void RankManager::OnUpdate() {}
void RankManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}
void RankManager::RefreshRacerCount() {}
void RankManager::SetCarRank() {}

}  // namespace Pelotan
