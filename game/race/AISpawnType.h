#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// How opponent templates are drawn from the race's opponent list.
enum class AISpawnType : int { Randomized = 0, Order = 1 };
RL_ENUM_NAMES(AISpawnType, "Randomized", "Order")

}  // namespace Pelotan
