#pragma once

namespace rl {

// Force: newtons spread over the step. Acceleration: m/s², ignores mass. Impulse: N·s at once.
// VelocityChange: m/s at once, ignores mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

}  // namespace rl
