#pragma once
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Pelotan {

// The widgets of the drift summary shown instead of the results table in a drift race.
struct DriftResults {
    rl::Ref<rl::Text> totalPoints;
    rl::Ref<rl::Text> driftRaceTime;
    rl::Ref<rl::Text> bestDrift;
    rl::Ref<rl::Text> longestDrift;
    rl::Ref<rl::Image> gold;
    rl::Ref<rl::Image> silver;
    rl::Ref<rl::Image> bronze;

    static void Describe(rl::FieldTable<DriftResults>& f) {
        f.Add("totalPoints", &DriftResults::totalPoints)
            .Add("driftRaceTime", &DriftResults::driftRaceTime)
            .Add("bestDrift", &DriftResults::bestDrift)
            .Add("longestDrift", &DriftResults::longestDrift)
            .Add("gold", &DriftResults::gold)
            .Add("silver", &DriftResults::silver)
            .Add("bronze", &DriftResults::bronze);
    }
};

}  // namespace Pelotan
