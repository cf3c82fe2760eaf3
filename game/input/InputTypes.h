#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// Which control path the player's bike runs each frame; Mobile and Automatic both take the touch path.
enum class InputTypes : int { Desktop = 0, Mobile = 1, Automatic = 2 };
RL_ENUM_NAMES(InputTypes, "Desktop", "Mobile", "Automatic")

// Steering on phones: tilting the device or the on-screen steer buttons.
enum class MobileSteerType : int { TiltToSteer = 0, TouchSteer = 1 };
RL_ENUM_NAMES(MobileSteerType, "TiltToSteer", "TouchSteer")

// The device the desktop path reads.
enum class InputDevice : int { Keyboard = 0, XboxController = 1 };
RL_ENUM_NAMES(InputDevice, "Keyboard", "XboxController")

}  // namespace Pelotan
