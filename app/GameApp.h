#pragma once
#include "app/GameOptions.h"

namespace redline {
// Builds the world with the chosen backends and runs the frame loop; returns the exit status.
int RunGame(const GameOptions& options);
}  // namespace redline
