#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// How sharp a mirror's image is: reflection textures 256, 512 or 1024 pixels square.
enum class ReflectionQuality { Low, Medium, High };
RL_ENUM_NAMES(ReflectionQuality, "Low", "Medium", "High")

}  // namespace Pelotan
