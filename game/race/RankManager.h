#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/race/Ranker.h"

namespace Pelotan {

class ProgressTracker;
class RaceManager;

// Orders the racers every frame and hands out positions twice a second.
class RankManager : public rl::Component {
    RL_COMPONENT(RankManager)
public:
    static constexpr int maxRacers = 100;
    static RankManager* instance;

    std::vector<Ranker> racerRanks = std::vector<Ranker>(maxRacers);
    std::vector<rl::Ref<ProgressTracker>> racerStats;
    int totalRacers = 0;
    int currentRacers = 0;

    static void Describe(rl::FieldTable<RankManager>& f);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    void RefreshRacerCount();
    void SetCarRank();
    // Medal rank 1 (gold) to 4 (none) for a drift score, by the race controller's thresholds.
    static int DriftMedalRank(float points, const RaceManager& rm);
};

}  // namespace Pelotan
