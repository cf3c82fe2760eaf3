/*
 * Holds plain strings with in-class defaults, so a default-constructed object is already a
 * complete pad layout.
 */
#pragma once
#include <string>

#include "engine/core/Field.h"

namespace Pelotan {

// Game-pad axis and button names of the input configuration.
struct XboxControllerInput {
    std::string verticalAxis = "RT";
    std::string negativeVerticalAxis = "LT";
    std::string horizontalAxis = "LeftAnalogHorizontal";
    std::string handbrakeButton = "B";
    std::string nitroButton = "A";
    std::string respawnButton = "Y";
    std::string pauseButton = "Start";
    std::string stoppieButton = "LB";
    std::string wheelieButton = "RB";
    std::string switchCamera = "Back";
    // LB and RB each serve two names by default, stoppie with look left and wheelie with look
    // right, so one press answers to both.
    std::string cameraLookLEFT = "LB";
    std::string cameraLookRIGHT = "RB";
    std::string cameraLookBACK = "RightAnalogueClick";
    std::string orbitYaxis = "RightAnalogVertical";
    std::string orbitXaxis = "RightAnalogHorizontal";

    static void Describe(rl::FieldTable<XboxControllerInput>& f);
};

}  // namespace Pelotan
