#pragma once
#include <string>

#include "engine/core/Field.h"
#include "engine/input/KeyCode.h"

namespace Pelotan {

// Keyboard names and keys. Axis names are the input configuration's; keys are stored as the engine's
// key numbers so a scene file can rebind them.
struct KeyboardInput {
    std::string verticalAxis = "Vertical";
    std::string horizontalAxis = "Horizontal";
    std::string handbrakeAxis = "Jump";
    int nitroKey = int(rl::KeyCode::LeftShift);
    int respawnKey = int(rl::KeyCode::Return);
    int pauseKey = int(rl::KeyCode::Escape);
    int switchCamera = int(rl::KeyCode::V);
    int cameraLookLEFT = int(rl::KeyCode::Q);
    int cameraLookRIGHT = int(rl::KeyCode::E);
    int cameraLookBACK = int(rl::KeyCode::C);
    int stoppieKey = int(rl::KeyCode::L);
    int wheelieKey = int(rl::KeyCode::Alpha2);
    std::string orbitYaxis = "Mouse Y";
    std::string orbitXaxis = "Mouse X";

    static void Describe(rl::FieldTable<KeyboardInput>& f);
};

}  // namespace Pelotan
