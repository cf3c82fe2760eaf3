#pragma once
#include "engine/core/Enum.h"

namespace rl {

// Where a block of text sits relative to its anchor point (3D text) or inside its rectangle (UI text).
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
RL_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")

}  // namespace rl
