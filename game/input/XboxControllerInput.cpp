/*
 * Pairs each configured game-pad name with its member in the engine's field table. The string is
 * the name an entry is known by in that table, so renaming a member here means keeping the string
 * in step with whatever data uses it. A member added to the struct stays out of the table until it
 * gets an entry here.
 */
#include "game/input/XboxControllerInput.h"

namespace Pelotan {

void XboxControllerInput::Describe(rl::FieldTable<XboxControllerInput>& f) {
    f.Add("verticalAxis", &XboxControllerInput::verticalAxis)
        .Add("negativeVerticalAxis", &XboxControllerInput::negativeVerticalAxis)
        .Add("horizontalAxis", &XboxControllerInput::horizontalAxis)
        .Add("handbrakeButton", &XboxControllerInput::handbrakeButton)
        .Add("nitroButton", &XboxControllerInput::nitroButton)
        .Add("respawnButton", &XboxControllerInput::respawnButton)
        .Add("pauseButton", &XboxControllerInput::pauseButton)
        .Add("stoppieButton", &XboxControllerInput::stoppieButton)
        .Add("wheelieButton", &XboxControllerInput::wheelieButton)
        .Add("switchCamera", &XboxControllerInput::switchCamera)
        .Add("cameraLookLEFT", &XboxControllerInput::cameraLookLEFT)
        .Add("cameraLookRIGHT", &XboxControllerInput::cameraLookRIGHT)
        .Add("cameraLookBACK", &XboxControllerInput::cameraLookBACK)
        .Add("orbitYaxis", &XboxControllerInput::orbitYaxis)
        .Add("orbitXaxis", &XboxControllerInput::orbitXaxis);
}

}  // namespace Pelotan
