#pragma once
#include "engine/core/Enum.h"

namespace rl {

// Room characters a reverb zone can give the listener's surroundings.
enum class ReverbPreset { Off, Generic, Room, Hallway, StoneCorridor, Cave, Arena, Hangar, Alley, City, Mountains, ParkingLot, SewerPipe, Underwater };
RL_ENUM_NAMES(ReverbPreset, "Off", "Generic", "Room", "Hallway", "StoneCorridor", "Cave", "Arena", "Hangar", "Alley", "City",
              "Mountains", "ParkingLot", "SewerPipe", "Underwater")

}  // namespace rl
