#pragma once

namespace rl {
// Registers every engine component type by its file name. Called once at start-up.
void RegisterEngineComponents();
}  // namespace rl
