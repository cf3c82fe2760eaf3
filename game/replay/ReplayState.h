/*
 * Tells whether the replay manager is recording, playing back or idle.
 */
#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

enum class ReplayState : int { Recording = 0, Playing = 1, NONE = 2 };
RL_ENUM_NAMES(ReplayState, "Recording", "Playing", "NONE")

}  // namespace Pelotan
