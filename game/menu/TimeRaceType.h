#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// The time of day of a race, stored by name ("Day", "Night").
enum class TimeRaceType : int { Day = 0, Night = 1 };
RL_ENUM_NAMES(TimeRaceType, "Day", "Night")

}  // namespace Pelotan
