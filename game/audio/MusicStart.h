#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// When the playlist begins: on the sound manager's first frame, as the countdown begins, or when the
// race starts.
enum class MusicStart : int { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
RL_ENUM_NAMES(MusicStart, "Immediate", "BeforeCountdown", "AfterCountdown")

// Playlist order.
enum class PlayMode : int { Order = 0, Random = 1 };
RL_ENUM_NAMES(PlayMode, "Order", "Random")

}  // namespace Pelotan
