/*
 * Plays a timed list of input events into an Input. Parse checks each JSON entry with ParseEvent
 * and inserts the good ones through Add, which keeps the pending part of the list sorted by time.
 * At run time BeforePhysicsSteps passes the world's game time to ApplyDue, which moves next_
 * forward over the events that are due and has Apply turn each into a call on Input. Touches may
 * name a widget instead of a position; the name is resolved only when the event is applied,
 * through a locator shared by all scripts.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/BoundedFile.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace rl {

namespace {

using Json = nlohmann::json;

constexpr int64_t kScriptTouchBase = int64_t(1) << 48;  // apart from device finger ids

// The length must match exactly. A failure part-way can leave earlier elements of out written, so
// callers give up on the event when this returns false.
bool ReadVector(const Json& j, size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!JsonText::ReadFloat(j[i], out[i])) return false;
    return true;
}

// The first recognised field, in the order tested below, decides the kind: an entry with both
// "key" and "axis" becomes a key event and its "axis" is ignored. On false, e may be half filled
// and must be dropped.
bool ParseEvent(const Json& j, InputScript::Event& e, std::string& why) {
    using Kind = InputScript::Event::Kind;
    if (!j.is_object()) return why = "expected an object", false;
    // Writing the test as !(time >= 0) also refuses a NaN, which would upset the sorted order that
    // Add relies on; an infinite time would never come due.
    if (!j.contains("time") || !j["time"].is_number() || !(j["time"].get<double>() >= 0) || !std::isfinite(j["time"].get<double>()))
        return why = "missing a \"time\" of zero or more seconds", false;
    e.time = j["time"].get<double>();
    // Shared by key and button events. It has no default, because a missing "down" could mean
    // either a press or a release.
    auto downFlag = [&]() -> bool {
        if (!j.contains("down") || !j["down"].is_boolean()) return why = "missing \"down\": true or false", false;
        e.down = j["down"].get<bool>();
        return true;
    };
    if (j.contains("key")) {
        e.kind = Kind::Key;
        const Json& k = j["key"];
        bool ok = k.is_string() ? KeyCodeFromName(k.get<std::string>(), e.key)
                                : (k.is_number_integer() && KeyCodeFromName(k.dump(), e.key));
        // KeyCodeFromName accepts "None" as a valid name, so it has to be refused separately here.
        if (!ok || e.key == KeyCode::None) return why = "unknown key " + k.dump(), false;
        return downFlag();
    }
    if (j.contains("axis")) {
        e.kind = Kind::Axis;
        if (!j["axis"].is_string()) return why = "\"axis\" must be a name", false;
        e.name = j["axis"].get<std::string>();
        if (!j.contains("value")) return why = "missing \"value\" (a number, or null to release)", false;
        float v = 0;
        // A null leaves e.value empty, which Apply takes as the order to clear the override; a
        // number, 0 included, pins the axis.
        if (JsonText::ReadFloat(j["value"], v)) e.value = v;
        else if (!j["value"].is_null()) return why = "\"value\" must be a number or null", false;
        return true;
    }
    if (j.contains("button")) {
        e.kind = Kind::Button;
        if (!j["button"].is_string()) return why = "\"button\" must be a name", false;
        e.name = j["button"].get<std::string>();
        return downFlag();
    }
    if (j.contains("touch")) {
        e.kind = Kind::Touch;
        const Json& t = j["touch"];
        // The range is checked on the wide integer, before the cast to int could cut it down.
        if (!t.is_number_integer() || t.get<long long>() < 0 || t.get<long long>() > 1000000)
            return why = "\"touch\" must be a finger number", false;
        e.touchId = int(t.get<long long>());
        std::string phase = j.contains("phase") && j["phase"].is_string() ? j["phase"].get<std::string>() : "";
        // Stationary is refused because the phase switch in Apply has no case for it: it would
        // land in the default branch and cancel the touch.
        if (!EnumFromString(phase, e.phase) || e.phase == TouchPhase::Stationary)
            return why = "\"phase\" must be Began, Moved, Ended or Canceled", false;
        float p[2] = {0, 0};
        // A widget name wins over "position", which is then not read. A cancelled touch needs
        // neither, since TouchCancel takes only the finger's id.
        if (j.contains("on")) {
            if (!j["on"].is_string() || j["on"].get<std::string>().empty()) return why = "\"on\" must be a widget's name", false;
            e.target = j["on"].get<std::string>();
        } else if (e.phase != TouchPhase::Canceled && !(j.contains("position") && ReadVector(j["position"], 2, p))) {
            return why = "missing \"position\": [x, y] in pixels, or \"on\": a widget's name", false;
        }
        e.position = {p[0], p[1]};
        return true;
    }
    if (j.contains("mouse")) {
        e.kind = Kind::Mouse;
        float p[2];
        if (!ReadVector(j["mouse"], 2, p)) return why = "\"mouse\" must be [x, y] in pixels", false;
        e.position = {p[0], p[1]};
        return true;
    }
    if (j.contains("scroll")) {
        e.kind = Kind::Scroll;
        float v = 0;
        if (!JsonText::ReadFloat(j["scroll"], v)) return why = "\"scroll\" must be a number of wheel steps", false;
        e.value = v;
        return true;
    }
    if (j.contains("padAxis")) {
        e.kind = Kind::PadAxis;
        // The index found is cast to PadAxis, so the order must follow the enum: "RightX" at index
        // 2 becomes PadAxis(2).
        static const char* names[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger", "DPadX", "DPadY"};
        std::string n = j["padAxis"].is_string() ? j["padAxis"].get<std::string>() : "";
        auto it = std::find(std::begin(names), std::end(names), n);
        if (it == std::end(names)) return why = "unknown \"padAxis\" " + j["padAxis"].dump(), false;
        e.padAxis = PadAxis(it - std::begin(names));
        float v = 0;
        // Unlike a named axis, a pad axis has no release form, so null is refused here.
        if (!j.contains("value") || !JsonText::ReadFloat(j["value"], v)) return why = "missing \"value\"", false;
        e.value = v;
        return true;
    }
    if (j.contains("acceleration")) {
        e.kind = Kind::Acceleration;
        float v[3];
        if (!ReadVector(j["acceleration"], 3, v)) return why = "\"acceleration\" must be [x, y, z] in g", false;
        e.vector = {v[0], v[1], v[2]};
        return true;
    }
    if (j.contains("text")) {
        e.kind = Kind::Text;
        if (!j["text"].is_string()) return why = "\"text\" must be a string", false;
        e.name = j["text"].get<std::string>();
        return true;
    }
    return why = "no key, axis, button, touch, mouse, scroll, padAxis, acceleration or text", false;
}

}  // namespace

// Goes through Add, so the caller's list need not be sorted.
InputScript::InputScript(std::vector<Event> events) {
    for (auto& e : events) Add(std::move(e));
}

void InputScript::Add(Event e) {
    // The search starts at next_ so that applied events stay where they are and none is replayed.
    // upper_bound puts a new event after those with an equal stamp: adding time 2 to pending times
    // 1, 2, 5 gives 1, 2, 2, 5 with the new one third. An event stamped earlier than everything
    // pending lands at next_ itself and goes out on the next ApplyDue.
    auto at = std::upper_bound(events_.begin() + long(next_), events_.end(), e.time,
                               [](double t, const Event& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

InputScript InputScript::Parse(const std::string& text, const std::string& source) {
    InputScript script;
    std::string error;
    std::optional<Json> parsed = JsonText::Parse(text, error);
    if (!parsed) {
        Log::Error(Str(source, ": ", error, "; no scripted input"));
        return script;
    }
    Json& root = *parsed;
    // Both a bare array and an object with an "events" array are accepted; list points into
    // parsed, which must outlive the loop below.
    const Json* list = nullptr;
    if (root.is_array()) list = &root;
    else if (root.is_object() && root.contains("events") && root["events"].is_array()) list = &root["events"];
    if (!list) {
        Log::Error(Str(source, ": not a list of input events; no scripted input"));
        return script;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        Event e;
        std::string why;
        if (ParseEvent((*list)[i], e, why)) script.Add(std::move(e));
        else Log::Error(Str(source, ": events[", i, "]: ", why, "; skipped"));
    }
    return script;
}

InputScript InputScript::LoadFile(const std::string& path) {
    std::string text, error;
    if (!BoundedFile::Read(path, text, error, kMaxFileBytes)) {
        Log::Error(Str("Cannot read the input script ", path, " (", error, "); no scripted input"));
        return {};
    }
    return Parse(text, path);
}

namespace {
InputScript::WidgetLocator& Locator() {
    // Built on first use, so it is ready even if a locator is installed during static
    // initialisation. It starts empty, and Apply tests for that before calling it.
    static InputScript::WidgetLocator locator;
    return locator;
}
}  // namespace

void InputScript::SetWidgetLocator(WidgetLocator locator) { Locator() = std::move(locator); }

// Looks at the whole list, both events already applied and those still to come.
bool InputScript::SetsAcceleration() const {
    return std::any_of(events_.begin(), events_.end(), [](const Event& e) { return e.kind == Event::Kind::Acceleration; });
}

// The small tolerance absorbs rounding in accumulated time: ten steps of 0.1 add up to
// 0.9999999999999999, yet an event stamped 1.0 still fires. next_ advances before Apply runs, so
// an event that gets dropped is not tried again, and a smaller gameTime replays nothing.
void InputScript::ApplyDue(Input& input, double gameTime, const World* world) {
    while (next_ < events_.size() && events_[next_].time <= gameTime + 1e-9) Apply(input, events_[next_++], world);
}

void InputScript::BeforePhysicsSteps(World& world) {
    // With no Input in the world next_ does not move, so the events stay pending.
    if (Input* input = Input::Of(world)) ApplyDue(*input, world.time.gameTime, &world);
}

void InputScript::Apply(Input& input, const Event& e, const World* world) {
    using Kind = Event::Kind;
    switch (e.kind) {
        case Kind::Key:
            if (e.down) input.PressKey(e.key);
            else input.ReleaseKey(e.key);
            break;
        case Kind::Axis:
            if (e.value) input.OverrideAxis(e.name, *e.value);
            else input.ClearAxisOverride(e.name);
            break;
        case Kind::Button: input.OverrideButton(e.name, e.down); break;
        case Kind::Touch: {
            // Finger 3 becomes id 2^48 + 3. The parser's limit of 1000000 keeps parsed ids in a
            // narrow band above the base.
            int64_t source = kScriptTouchBase + e.touchId;
            Vector2 at = e.position;
            if (!e.target.empty() && e.phase != TouchPhase::Canceled) {
                // The widget is looked up afresh for each event, so a Moved or Ended follows a
                // widget that has shifted since Began.
                std::optional<Vector2> found = world && Locator() ? Locator()(*world, e.target) : std::nullopt;
                if (found) {
                    at = *found;
                } else if (e.phase != TouchPhase::Began && lastTouchAt_.count(e.touchId)) {
                    at = lastTouchAt_[e.touchId];  // the widget went away under the finger: it still lifts
                } else {
                    Log::Warning(Str("Input script: no widget \"", e.target, "\" on the screen at ", e.time, " s; touch ", e.touchId, " dropped"));
                    // Leaves the outer case, so neither lastTouchAt_ nor Input sees the dropped
                    // touch.
                    break;
                }
            }
            // Recorded for plain positions too, so a finger put down by coordinates can still be
            // lifted "on" a widget that is no longer found.
            lastTouchAt_[e.touchId] = at;
            switch (e.phase) {
                case TouchPhase::Began: input.TouchDown(source, at); break;
                case TouchPhase::Moved: input.TouchMove(source, at); break;
                case TouchPhase::Ended: input.TouchUp(source, at); break;
                default: input.TouchCancel(source); break;
            }
            break;
        }
        case Kind::Mouse: input.SetMousePosition(e.position); break;
        // An event built in code may carry no value; it then scrolls by 0, and the pad axis below
        // is likewise set to 0.
        case Kind::Scroll: input.AddScroll(e.value.value_or(0)); break;
        case Kind::PadAxis: input.SetPadAxis(e.padAxis, e.value.value_or(0)); break;
        case Kind::Acceleration: input.OverrideAcceleration(e.vector); break;
        case Kind::Text: input.AddText(e.name); break;
    }
}

}  // namespace rl
