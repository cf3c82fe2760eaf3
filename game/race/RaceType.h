#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// The race rules in force. Stored in preferences by name, so the values never move.
enum class RaceType : int { Circuit = 0, LapKnockout = 1, TimeTrial = 2, SpeedTrap = 3, Checkpoints = 4, Elimination = 5, Drift = 6 };
RL_ENUM_NAMES(RaceType, "Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift")

}  // namespace Pelotan
