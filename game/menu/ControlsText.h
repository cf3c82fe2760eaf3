#pragma once
#include <string>

#include "game/input/ControlBindings.h"

namespace Pelotan {

// What every key and pad button does in a race, as lines of "action: key" text in the names a
// player reads, written from the bindings the race actually reads (so a changed binding shows too).
class ControlsText {
public:
    static std::string Keyboard(const ControlBindings& bindings);
    static std::string Pad(const ControlBindings& bindings);
};

}  // namespace Pelotan
