/*
 * Lists the keyboard settings in a field table, pairing a text name with each member so that they
 * can be reached by name.
 */
#include "game/input/KeyboardInput.h"

namespace Pelotan {

void KeyboardInput::Describe(rl::FieldTable<KeyboardInput>& f) {
    // Axes are registered as strings and keys as plain ints, following the member types. A new
    // keyboard setting needs its own entry here as well as its member in the struct.
    f.Add("verticalAxis", &KeyboardInput::verticalAxis)
        .Add("horizontalAxis", &KeyboardInput::horizontalAxis)
        .Add("handbrakeAxis", &KeyboardInput::handbrakeAxis)
        .Add("nitroKey", &KeyboardInput::nitroKey)
        .Add("respawnKey", &KeyboardInput::respawnKey)
        .Add("pauseKey", &KeyboardInput::pauseKey)
        .Add("switchCamera", &KeyboardInput::switchCamera)
        .Add("cameraLookLEFT", &KeyboardInput::cameraLookLEFT)
        .Add("cameraLookRIGHT", &KeyboardInput::cameraLookRIGHT)
        .Add("cameraLookBACK", &KeyboardInput::cameraLookBACK)
        .Add("stoppieKey", &KeyboardInput::stoppieKey)
        .Add("wheelieKey", &KeyboardInput::wheelieKey)
        .Add("orbitYaxis", &KeyboardInput::orbitYaxis)
        .Add("orbitXaxis", &KeyboardInput::orbitXaxis);
}

}  // namespace Pelotan
