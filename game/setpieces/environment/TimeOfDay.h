#pragma once
#include <string>

#include "game/menu/TimeRaceType.h"

namespace Pelotan {

// The time of day the menu's Play stored under "DayNight". Anything but "Day" or "Night" (the key
// missing, a damaged value) is day, with one warning for each such value in a row.
TimeRaceType StoredTimeOfDay();

}  // namespace Pelotan
