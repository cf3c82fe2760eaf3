#pragma once
#include <string>

#include "game/input/KeyboardInput.h"
#include "game/input/XboxControllerInput.h"

namespace Pelotan {

// What every key and pad button does in a race, as lines of "action: key / pad" text, written from
// the bindings the race actually reads (so a changed binding shows here too).
class ControlsText {
public:
    static std::string Keyboard(const KeyboardInput& keys);
    static std::string Pad(const XboxControllerInput& pad);
};

}  // namespace Pelotan
