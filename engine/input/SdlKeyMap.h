#pragma once
#include <SDL2/SDL_keycode.h>

#include "engine/input/KeyCode.h"

namespace rl {

// The game's key code for an SDL key; KeyCode::None for keys the game does not number.
KeyCode KeyCodeFromSdl(SDL_Keycode key);

}  // namespace rl
