#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// Whether the opponent driver is following the route or passing another racer.
enum class AiState : int { FollowingPath = 0, Overtaking = 1 };
RL_ENUM_NAMES(AiState, "FollowingPath", "Overtaking")

}  // namespace Pelotan
