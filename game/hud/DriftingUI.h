/*
 * Groups the handles of the drift panel and its texts and registers them in a field table; nothing
 * here writes to a widget.
 */
#pragma once
#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

namespace Pelotan {

// The widgets of the drift panel.
struct DriftingUI {
    rl::Ref<rl::SceneObject> driftPanel;
    rl::Ref<rl::Text> totalDriftPoints;
    rl::Ref<rl::Text> currentDriftPoints;
    rl::Ref<rl::Text> driftMultiplier;
    rl::Ref<rl::Text> driftStatus;
    // These three are texts, unlike the gold, silver and bronze of DriftResults, which are images.
    rl::Ref<rl::Text> goldPoints;
    rl::Ref<rl::Text> silverPoints;
    rl::Ref<rl::Text> bronzePoints;

    // The strings are separate from the member identifiers, so renaming a member does not change
    // its registered name.
    static void Describe(rl::FieldTable<DriftingUI>& f) {
        f.Add("driftPanel", &DriftingUI::driftPanel)
            .Add("totalDriftPoints", &DriftingUI::totalDriftPoints)
            .Add("currentDriftPoints", &DriftingUI::currentDriftPoints)
            .Add("driftMultiplier", &DriftingUI::driftMultiplier)
            .Add("driftStatus", &DriftingUI::driftStatus)
            .Add("goldPoints", &DriftingUI::goldPoints)
            .Add("silverPoints", &DriftingUI::silverPoints)
            .Add("bronzePoints", &DriftingUI::bronzePoints);
    }
};

}  // namespace Pelotan
