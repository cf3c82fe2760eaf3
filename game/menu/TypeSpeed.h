#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// The speed unit of the race gauges, stored by name ("Mph", "Kph").
enum class TypeSpeed : int { Mph = 0, Kph = 1 };
RL_ENUM_NAMES(TypeSpeed, "Mph", "Kph")

}  // namespace Pelotan
