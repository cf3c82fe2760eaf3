#pragma once
#include "app/GameOptions.h"

namespace rl {

class Input;
class Window;
class World;

// Adds the input service to the world with the game's input configuration and, when asked for, the
// input script. Headless runs use only the script.
Input& AddInput(World& world, const GameOptions& options);
// Windowed runs: opens the game pads and sensors and feeds the window's events to the input.
void ConnectInput(Input& input, Window& window);

}  // namespace rl
