#pragma once
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace Pelotan {

// The reward lines of the race complete panel.
struct Rewards {
    rl::Ref<rl::Text> rewardCurrency;
    rl::Ref<rl::Text> rewardVehicle;
    rl::Ref<rl::Text> rewardTrack;

    static void Describe(rl::FieldTable<Rewards>& f) {
        f.Add("rewardCurrency", &Rewards::rewardCurrency)
            .Add("rewardVehicle", &Rewards::rewardVehicle)
            .Add("rewardTrack", &Rewards::rewardTrack);
    }
};

}  // namespace Pelotan
