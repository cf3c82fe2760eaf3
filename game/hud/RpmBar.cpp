/*
 * Shows the player's engine speed on a bar, reading the hub afresh each update; without a hub the
 * bar keeps its last value.
 */
#include "game/hud/RpmBar.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderAssets.h"
#include "game/hud/GaugeBar.h"
#include "game/hud/GaugeReadout.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void RpmBar::Describe(rl::FieldTable<RpmBar>& f) { f.Add("rpmBarMat", &RpmBar::rpmBarMat).Add("rpmBar", &RpmBar::rpmBar); }

void RpmBar::OnUpdate() {
    controlHub* hub = GaugeReadout::PlayerHub(GetWorld());
    if (!hub) return;
    // The max keeps std::clamp's bounds in order even if the hub's maximum is below its minimum.
    rpmOnValue = std::clamp(hub->EngineRPM, hub->MinEngineRPM, std::max(hub->MinEngineRPM, hub->MaxEngineRPM)) / GaugeReadout::kFullScaleRpm;
    WriteBarProgress(rpmBar, rpmOnValue);
}

}  // namespace Pelotan
