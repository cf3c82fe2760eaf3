#pragma once
#include <string>

#include "engine/core/Field.h"

namespace Pelotan {

// What one finishing position pays: stored currency and the preference keys of a bike and a track
// to unlock (empty for none).
struct RaceRewards {
    int currency = 0;
    std::string vehicleUnlock;
    std::string trackUnlock;

    static void Describe(rl::FieldTable<RaceRewards>& f) {
        f.Add("currency", &RaceRewards::currency).Add("vehicleUnlock", &RaceRewards::vehicleUnlock).Add("trackUnlock", &RaceRewards::trackUnlock);
    }
};

}  // namespace Pelotan
