#pragma once
#include "engine/core/Enum.h"

namespace Pelotan {

// Whether the racers' lap clocks count up or down.
enum class TimerType : int { CountUp = 0, CountDown = 1 };
RL_ENUM_NAMES(TimerType, "CountUp", "CountDown")

}  // namespace Pelotan
