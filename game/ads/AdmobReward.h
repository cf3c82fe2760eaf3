#pragma once
#include "game/ads/RewardedAdBase.h"

namespace Pelotan {

// A rewarded advertisement that pays nothing itself: the scene connects its event lists.
class AdmobReward : public RewardedAdBase {
    RL_COMPONENT(AdmobReward)
public:
    static void Describe(rl::FieldTable<AdmobReward>&) {}
};

}  // namespace Pelotan
