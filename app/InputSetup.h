#pragma once
#include "app/GameOptions.h"

namespace rl {
class Input;
class Window;
class World;
}  // namespace rl

namespace redline {

// Adds the input service to the world with the game's input configuration and, when asked for, the
// input script. Headless runs use only the script.
rl::Input& AddInput(rl::World& world, const GameOptions& options);
// Windowed runs: opens the game pads and sensors and feeds the window's events to the input.
void ConnectInput(rl::Input& input, rl::Window& window);

}  // namespace redline
