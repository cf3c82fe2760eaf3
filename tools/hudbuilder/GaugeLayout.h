#pragma once
#include "engine/core/SceneObject.h"

namespace Pelotan {

// The racing panel's instruments: the speedometer cluster (needle dial, speed in the chosen unit,
// gear, engine-speed bar with its red zone) in the bottom-right corner and the minimap's frame in
// the bottom-left one.
class GaugeLayout {
public:
    static void AddSpeedometer(rl::SceneObject& racePanel);
    static void AddMinimap(rl::SceneObject& racePanel);
};

}  // namespace Pelotan
