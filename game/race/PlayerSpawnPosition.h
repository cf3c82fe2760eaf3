#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// Whether the player's grid slot is drawn at random or taken from playerStartRank.
enum class PlayerSpawnPosition : int { Randomized = 0, Selected = 1 };
RL_ENUM_NAMES(PlayerSpawnPosition, "Randomized", "Selected")

}  // namespace Pelotan
