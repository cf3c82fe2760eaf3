#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// Phase of the race; changed through RaceManager::SwitchRaceState.
enum class RaceState : int { StartingGrid = 0, Racing = 1, Paused = 2, Complete = 3, KnockedOut = 4, Replay = 5 };
RL_ENUM_NAMES(RaceState, "StartingGrid", "Racing", "Paused", "Complete", "KnockedOut", "Replay")

}  // namespace Pelotan
