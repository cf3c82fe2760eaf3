#pragma once
#include <string>

#include "engine/input/KeyCode.h"

namespace Pelotan {

// What a player reads for a key or a pad button ("2", "Left arrow", "Return", "Right stick click"),
// not the configuration's spelling ("Alpha2", "LeftArrow", "RightAnalogueClick").
class KeyLabels {
public:
    static std::string Key(rl::KeyCode key);
    static std::string Key(int code) { return Key(rl::KeyCode(code)); }
    // A pad button by its configured name; unknown names are shown as they are.
    static std::string PadButton(const std::string& name);
};

}  // namespace Pelotan
