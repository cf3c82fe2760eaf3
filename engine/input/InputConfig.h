#pragma once
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

namespace rl {

// Where a named axis takes its value from.
enum class AxisSource { Keys, Mouse, PadAxis };
// Mouse movement axes and game-pad axes (first pad).
enum class MouseAxis { X, Y, ScrollWheel };
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, DPadX, DPadY };
constexpr int kPadAxisCount = 8;

// One binding of a named axis or button. Several bindings may share a name; the one with the
// largest value wins, and a button is held when any of its bindings' positive keys is held.
struct AxisDefinition {
    std::string name;
    AxisSource source = AxisSource::Keys;
    KeyCode negative = KeyCode::None;
    KeyCode positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None;
    KeyCode altPositive = KeyCode::None;
    float gravity = 3;       // per second back to 0 with no key held (keys)
    float sensitivity = 3;   // per second towards the target (keys); multiplier, default 1 (mouse, pad)
    float deadZone = 0.001f; // below this magnitude the axis reads 0
    bool snap = false;       // pressing the opposite key jumps to 0 first (keys)
    bool invert = false;
    MouseAxis mouseAxis = MouseAxis::X;
    PadAxis padAxis = PadAxis::LeftX;
};

// The named axes and buttons of the game, read from a JSON file:
//   {"axes": [{"name": "Vertical", "source": "keys", "negative": "DownArrow", "positive": "UpArrow",
//              "altNegative": "S", "altPositive": "W", "gravity": 3, "sensitivity": 3, "deadZone": 0.001,
//              "snap": true},
//             {"name": "Mouse X", "source": "mouse", "axis": "X", "sensitivity": 0.1},
//             {"name": "RT", "source": "padAxis", "axis": "RightTrigger", "deadZone": 0.1}],
//    "controllerMappings": "Input/gamecontrollerdb.txt", "tiltDeadZone": 0.02}
struct InputConfig {
    std::vector<AxisDefinition> axes;
    std::string controllerMappings;  // optional, relative to the assets root
    float tiltDeadZone = 0.02f;      // g; "tiltDeadZone", 0 to 0.5

    // Far beyond any real file; a device or runaway file is refused, not read into memory.
    static constexpr size_t kMaxFileBytes = size_t(16) << 20;
    // Parses text; a bad entry is skipped with its index and reason in errors, the rest is kept.
    static InputConfig Parse(const std::string& text, std::vector<std::string>& errors);
    // Reads a file; a missing or unreadable file gives an empty configuration and an error.
    static InputConfig LoadFile(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace rl
