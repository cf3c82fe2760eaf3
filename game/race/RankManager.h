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
    // A racer has just finished: it takes the next finishing place, and the order is sorted again so
    // that a position handed out at once already counts it.
    void RegisterFinisher(rl::SceneObject& racer);
    // 1 for the first racer to finish, ...; 0 for a racer still out.
    int FinishOrder(const rl::SceneObject& racer) const;
    // Medal rank 1 (gold) to 4 (none) for a drift score, by the race controller's thresholds.
    static int DriftMedalRank(float points, const RaceManager& rm);

private:
    void SortRacers();

    std::vector<rl::Ref<rl::SceneObject>> finishers_;  // in finishing order
};

}  // namespace Pelotan
