/*
 * Shows the player's speed on a bar, which keeps its last value while there is no hub.
 */
#include "game/hud/SpeedBar.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderAssets.h"
#include "game/hud/GaugeBar.h"
#include "game/hud/GaugeReadout.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void SpeedBar::Describe(rl::FieldTable<SpeedBar>& f) {
    f.Add("speedBarMat", &SpeedBar::speedBarMat).Add("speedBar", &SpeedBar::speedBar);
}

void SpeedBar::OnUpdate() {
    controlHub* hub = GaugeReadout::PlayerHub(GetWorld());
    if (!hub) return;
    // 90 gives 0.5, 200 is held at 1, and a negative speed gives an empty bar.
    speedOnValue = std::clamp(hub->currentSpeed, 0.0f, 180.0f) / 180.0f;
    WriteBarProgress(speedBar, speedOnValue);
}

}  // namespace Pelotan
