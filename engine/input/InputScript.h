#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputConfig.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace rl {

class Input;

// A timed list of input events fed to the world's Input at game-time stamps, so that headless runs
// and tests are reproducible. Added to a world as a service; in each frame, once game time has
// advanced and before any component runs, every event stamped at or before the new game time is
// applied, in file order.
//
// File: {"events": [
//   {"time": 0.5, "key": "UpArrow", "down": true},            key codes by name or number
//   {"time": 1.0, "axis": "Horizontal", "value": -1},           pins a named axis; "value": null frees it
//   {"time": 1.0, "button": "Fire1", "down": true},             a named button
//   {"time": 2.0, "touch": 0, "phase": "Began", "position": [100, 200]},  Began, Moved, Ended, Canceled
//   {"time": 2.5, "touch": 1, "phase": "Began", "on": "Accelerate"},  the centre of the active widget so named
//   {"time": 2.0, "mouse": [640, 360]}, {"time": 2.1, "scroll": 1},
//   {"time": 3.0, "padAxis": "LeftX", "value": 0.5}, {"time": 3.0, "acceleration": [0.3, -1, 0]},
//   {"time": 3.5, "text": "Rider"}]}
class InputScript : public WorldSystem {
public:
    struct Event {
        double time = 0;
        enum class Kind { Key, Axis, Button, Touch, Mouse, Scroll, PadAxis, Acceleration, Text } kind = Kind::Key;
        KeyCode key = KeyCode::None;
        std::string name;              // axis or button name, text
        bool down = false;
        std::optional<float> value;    // axis value (none: release the axis), scroll, pad axis
        int touchId = 0;
        TouchPhase phase = TouchPhase::Began;
        Vector2 position;
        std::string target;            // touch: a widget's name instead of a position
        Vector3 vector;
        PadAxis padAxis = PadAxis::LeftX;
    };

    InputScript() = default;
    explicit InputScript(std::vector<Event> events);
    // Far beyond any real file; a device or runaway file is refused, not read into memory.
    static constexpr size_t kMaxFileBytes = size_t(16) << 20;
    // Parses a script; bad events are logged with their index and skipped.
    static InputScript Parse(const std::string& text, const std::string& source = "input script");
    // A missing or damaged file is logged and gives an empty script.
    static InputScript LoadFile(const std::string& path);

    void Add(Event e);
    const std::vector<Event>& Events() const { return events_; }
    size_t Applied() const { return next_; }
    bool Finished() const { return next_ >= events_.size(); }
    // Some event sets the device's acceleration: tilt steering has a source from the start.
    bool SetsAcceleration() const;

    // Where a named widget is on the screen (pixels from the bottom-left), if one is shown; the
    // user-interface layer installs it so scripts can press on-screen buttons by name.
    using WidgetLocator = std::function<std::optional<Vector2>(const World&, const std::string&)>;
    static void SetWidgetLocator(WidgetLocator locator);

    // Applies every event stamped at or before gameTime that has not been applied yet. A touch "on"
    // a widget needs the world; without it, or with no such widget shown, the touch is logged and dropped.
    void ApplyDue(Input& input, double gameTime, const World* world = nullptr);
    void BeforePhysicsSteps(World& world) override;
    int Order() const override { return -1000; }

private:
    void Apply(Input& input, const Event& e, const World* world);
    std::vector<Event> events_;  // by time, file order kept for equal stamps
    size_t next_ = 0;
    std::map<int, Vector2> lastTouchAt_;  // where each scripted finger last was
};

}  // namespace rl
