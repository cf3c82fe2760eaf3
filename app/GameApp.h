#pragma once
#include "app/GameOptions.h"

namespace rl {
// Builds the world with the chosen backends and runs the frame loop; returns the exit status.
int RunGame(const GameOptions& options);
}  // namespace rl
