#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// What an on-screen button does: a held control registered with the input manager, or a click action.
enum class ButtonAction : int {
    Accelerate = 0,
    Brake = 1,
    Handbrake = 2,
    SteerLeft = 3,
    SteerRight = 4,
    Nitro = 5,
    SwitchCamera = 6,
    Respawn = 7,
    Pause = 8,
    Stoppie = 9,
    Wheelie = 10,
};
RL_ENUM_NAMES(ButtonAction, "Accelerate", "Brake", "Handbrake", "SteerLeft", "SteerRight", "Nitro", "SwitchCamera",
              "Respawn", "Pause", "Stoppie", "Wheelie")

}  // namespace Pelotan
