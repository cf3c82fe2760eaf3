#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// Whether a surface is part of the road; off-road surfaces raise tyre effects at speed on their own.
enum class SurfaceType : int { OnRoad = 0, OffRoad = 1 };
RL_ENUM_NAMES(SurfaceType, "OnRoad", "OffRoad")

}  // namespace Pelotan
