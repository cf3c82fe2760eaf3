#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// Opponent difficulty. "Meduim" is the stored name of the middle setting and must stay spelled so.
enum class AiDifficulty : int { Custom = 0, Easy = 1, Meduim = 2, Hard = 3 };
RL_ENUM_NAMES(AiDifficulty, "Custom", "Easy", "Meduim", "Hard")

}  // namespace Pelotan
