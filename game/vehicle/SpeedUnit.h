#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// The unit the framework's vehicle controllers count speed in.
enum class SpeedUnit : int { MPH = 0, KPH = 1 };
RL_ENUM_NAMES(SpeedUnit, "MPH", "KPH")

// Speed in that unit from metres per second.
inline float SpeedFactor(SpeedUnit u) { return u == SpeedUnit::MPH ? 2.237f : 3.6f; }

}  // namespace Pelotan
