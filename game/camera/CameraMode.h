#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// How the player camera follows the bike.
enum class CameraMode : int { Chase = 0, Fixed = 1, FirstPerson = 2, Follow = 3 };
RL_ENUM_NAMES(CameraMode, "Chase", "Fixed", "FirstPerson", "Follow")

}  // namespace Pelotan
