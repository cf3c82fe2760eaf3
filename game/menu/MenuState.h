#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// The menu's screens. Never stored.
enum class MenuState : int { Main, VehicleSelect, TrackSelect, Customize, Settings, Loading, TermOfUse, PrivacyPolicy };
RL_ENUM_NAMES(MenuState, "Main", "VehicleSelect", "TrackSelect", "Customize", "Settings", "Loading", "TermOfUse", "PrivacyPolicy")

}  // namespace Pelotan
