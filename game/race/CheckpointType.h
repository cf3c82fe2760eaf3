/*
 * Tells speed traps from time checkpoints, with names for text conversion.
 */
#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

enum class CheckpointType { Speedtrap = 0, TimeCheckpoint = 1 };
RL_ENUM_NAMES(CheckpointType, "Speedtrap", "TimeCheckpoint")

}  // namespace Pelotan
