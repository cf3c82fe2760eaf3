/*
 * Gathers keyboard, mouse, touch, pad and sensor input into one per-frame state and answers
 * queries for named axes and buttons from it. The order in a frame is BeginFrame, then events
 * through HandleEvent or the direct feeding calls, then reads; BeginFrame clears the one-frame
 * edges and sums, so input fed just before it loses them. Mouse and pad buttons go through
 * PressKey and ReleaseKey as keys do, which lets one set of key bits serve them all. Input that
 * can move an axis marks the axes dirty, and GetAxis recomputes them when next read. Scripted
 * overrides are consulted ahead of the configuration.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/SdlKeyMap.h"

namespace rl {

namespace {

constexpr int64_t kMouseTouchSource = INT64_MIN + 1;  // the finger the mouse plays when asked to

float MoveTowards(float current, float target, float step) {
    if (std::fabs(target - current) <= step) return target;
    return current + (target > current ? step : -step);
}

// Below the dead zone an analogue value reads 0; above it the remaining travel is stretched to 0..1.
float ApplyDeadZone(float v, float deadZone) {
    float m = std::fabs(v);
    if (m < deadZone) return 0;
    if (deadZone <= 0 || deadZone >= 1) return v;
    // With a dead zone of 0.2, 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, so values grow from 0 at the
    // edge of the zone instead of jumping to 0.2.
    float scaled = std::min(1.0f, (m - deadZone) / (1 - deadZone));
    return v < 0 ? -scaled : scaled;
}

}  // namespace

Input::Input() = default;

Input::~Input() { StopDevices(); }

Input* Input::Of(const World& world) { return world.Service<Input>(); }

// ---- set-up ---------------------------------------------------------------------------------------

void Input::SetConfig(InputConfig config) {
    config_ = std::move(config);
    byName_.clear();
    // byName_ and axes_ both refer to definitions by their position in config_.axes, so all three
    // are rebuilt together. A name may occur several times: definitions 0 and 3 both called "Fire"
    // give {0, 3}, and queries combine them.
    for (size_t i = 0; i < config_.axes.size(); ++i) byName_[config_.axes[i].name].push_back(i);
    axes_.assign(config_.axes.size(), AxisState{});
    reportedAxes_.clear();
    reportedButtons_.clear();
    axesDirty_ = true;
}

bool Input::LoadConfigFile(const std::string& path) {
    std::vector<std::string> errors;
    InputConfig c = InputConfig::LoadFile(path, errors);
    for (auto& e : errors) Log::Error(Str("Input configuration ", path, ": ", e));
    bool ok = !c.axes.empty();
    if (!ok) Log::Error(Str("Input configuration ", path, " defines no axes; every named axis and button reads 0"));
    // Installed even after errors, so a false result does not mean the former configuration is
    // still in use.
    SetConfig(std::move(c));
    return ok && errors.empty();
}

void Input::StartDevices(const std::string& controllerMappingsFile) {
    pads_.Start(controllerMappingsFile);
    touchScreens_ = SDL_GetNumTouchDevices();
    // SDL counts subsystem starts and StopDevices quits only once, so a second call must not start
    // it again.
    if (!sensorsStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
            sensorsStarted_ = true;
            OpenAccelerometer();
        } else {
            Log::Info(Str("No motion sensors: ", SDL_GetError()));
        }
    }
}

void Input::OpenAccelerometer() {
    for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
    if (accelerometer_) Log::Info(Str("Accelerometer: ", SDL_SensorGetName(accelerometer_)));
}

void Input::StopDevices() {
    pads_.Stop();
    // The sensor is closed before its subsystem is shut down. Clearing the pointer and the flag
    // keeps a later call, such as the destructor's, from closing anything twice.
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    accelerometer_ = nullptr;
    if (sensorsStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    sensorsStarted_ = false;
    acceleration_ = {};
}

void Input::SetScreenSize(int widthPixels, int heightPixels, float pixelsPerPoint) {
    screenWidth_ = std::max(1, widthPixels);
    screenHeight_ = std::max(1, heightPixels);
    pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

// ---- feeding ----------------------------------------------------------------------------------------

void Input::BeginFrame(float unscaledDt) {
    if (axesDirty_) UpdateAxes();  // finish last frame's values before they become the start values
    for (auto& a : axes_) a.start = a.value;
    dt_ = unscaledDt > 0 ? unscaledDt : 0;
    // Set without any event too, because a held or released key keeps moving its axis from frame
    // to frame.
    axesDirty_ = true;
    down_.reset();
    up_.reset();
    repeated_.reset();
    buttonOverrideDown_.clear();
    buttonOverrideUp_.clear();
    mouseDelta_ = {};
    scroll_ = 0;
    text_.clear();
    touches_.BeginFrame(dt_);
}

void Input::PressKey(KeyCode key) {
    if (!Valid(key)) return;
    size_t k = size_t(key);
    // Only the change from up to down sets the edge. A tap that starts and ends within one frame
    // leaves both down_ and up_ set although held_ is false again, so it is not missed.
    if (!held_[k]) down_[k] = true;
    held_[k] = true;
    axesDirty_ = true;
}

void Input::ReleaseKey(KeyCode key) {
    if (!Valid(key)) return;
    size_t k = size_t(key);
    if (held_[k]) up_[k] = true;
    held_[k] = false;
    axesDirty_ = true;
}

void Input::ReleaseAllKeys() {
    for (int k = 1; k < kKeyCodeLimit; ++k)
        if (held_[size_t(k)]) ReleaseKey(KeyCode(k));
}

void Input::SetMousePosition(Vector2 pixels) {
    // The first known position yields no delta, which would otherwise be a jump from the initial
    // value; later moves within a frame add up.
    if (mousePresent_) mouseDelta_ += pixels - mousePosition_;
    mousePosition_ = pixels;
    mousePresent_ = true;
    if (simulateTouchWithMouse && touches_.Contains(kMouseTouchSource)) touches_.Move(kMouseTouchSource, pixels);
    axesDirty_ = true;
}

void Input::AddScroll(float ticks) {
    scroll_ += ticks;
    axesDirty_ = true;
}

void Input::SetPadAxis(PadAxis axis, float value) {
    padAxes_[size_t(axis)] = std::clamp(value, -1.0f, 1.0f);
    axesDirty_ = true;
}

float Input::PadAxisValue(PadAxis axis) const {
    // Values from SetPadAxis count only while no real pad is connected.
    return pads_.Connected() ? pads_.Axis(axis) : padAxes_[size_t(axis)];
}

void Input::TouchDown(int64_t sourceId, Vector2 pixels) { touches_.Down(sourceId, pixels); }
void Input::TouchMove(int64_t sourceId, Vector2 pixels) { touches_.Move(sourceId, pixels); }
void Input::TouchUp(int64_t sourceId, Vector2 pixels) { touches_.Up(sourceId, pixels); }
void Input::TouchCancel(int64_t sourceId) { touches_.Cancel(sourceId); }
void Input::AddText(const std::string& utf8) { text_ += utf8; }

// Stays in force across frames until ClearAxisOverride. Both axis getters return the value as
// given, without dead zone, sensitivity or inversion, even for a name the configuration lacks.
void Input::OverrideAxis(const std::string& name, float value) {
    axisOverrides_[name] = value;
    axesDirty_ = true;
}

void Input::ClearAxisOverride(const std::string& name) { axisOverrides_.erase(name); }

void Input::OverrideButton(const std::string& name, bool held) {
    // Edges arise only from a change, so holding a button that is already held adds no second
    // press. Only held names stay in the map, which is why GetButton can treat mere presence as
    // held.
    bool was = buttonOverrides_.count(name) && buttonOverrides_[name];
    if (held && !was) buttonOverrideDown_.insert(name);
    if (!held && was) buttonOverrideUp_.insert(name);
    if (held) buttonOverrides_[name] = true;
    else buttonOverrides_.erase(name);
}

Vector3 Input::Acceleration() const {
    Vector3 a = accelerationOverridden_ ? accelerationOverride_ : (accelerometer_ ? acceleration_ : pads_.Acceleration());
    const float dz = config_.tiltDeadZone;
    // Each component is cut on its own and not rescaled: with a tiltDeadZone of 0.1, (0.05, -1,
    // 0.2) becomes (0, -1, 0.2).
    for (float* v : {&a.x, &a.y, &a.z})
        if (std::fabs(*v) < dz) *v = 0;
    return a;
}

void Input::OverrideAcceleration(Vector3 g) {
    accelerationOverride_ = g;
    accelerationOverridden_ = true;
}

Vector2 Input::FromWindowPoint(float x, float y) const {
    // Window points count down from the top, game pixels up from the bottom: with 2 pixels per
    // point and a height of 1200, (100, 50) becomes (200, 1100).
    return {x * pixelsPerPoint_, float(screenHeight_) - y * pixelsPerPoint_};
}

void Input::RefreshWindowSize(uint32_t windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return;
    int pw = 0, ph = 0, lw = 0, lh = 0;
    SDL_GL_GetDrawableSize(w, &pw, &ph);
    SDL_GetWindowSize(w, &lw, &lh);
    if (pw <= 0 || ph <= 0) {
        pw = lw;
        ph = lh;
    }
    if (pw > 0 && ph > 0) SetScreenSize(pw, ph, lw > 0 ? float(pw) / float(lw) : 1.0f);
}

void Input::HandleMouseButton(const SDL_MouseButtonEvent& b, bool down) {
    if (b.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger: the finger events count
    int index = -1;
    switch (b.button) {
        case SDL_BUTTON_LEFT: index = 0; break;
        case SDL_BUTTON_RIGHT: index = 1; break;
        case SDL_BUTTON_MIDDLE: index = 2; break;
        case SDL_BUTTON_X1: index = 3; break;
        case SDL_BUTTON_X2: index = 4; break;
        default: return;
    }
    RefreshWindowSize(b.windowID);
    // The position comes first so that a click, and the finger it may simulate, lands where the
    // button changed and not at the last motion event.
    SetMousePosition(FromWindowPoint(float(b.x), float(b.y)));
    if (down) PressKey(MouseButtonKey(index));
    else ReleaseKey(MouseButtonKey(index));
    if (simulateTouchWithMouse && index == 0) {
        if (down) touches_.Down(kMouseTouchSource, mousePosition_);
        else touches_.Up(kMouseTouchSource, mousePosition_);
    }
}

void Input::HandleSensor(const SDL_SensorEvent& s) {
    if (!accelerometer_ || s.which != SDL_SensorGetInstanceID(accelerometer_)) return;
    // SDL reports m/s² with +y up the held screen; the game reads g with -y when held upright.
    acceleration_ = Vector3{-s.data[0], -s.data[1], -s.data[2]} / SDL_STANDARD_GRAVITY;
    axesDirty_ = true;
}

void Input::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode key = KeyCodeFromSdl(e.key.keysym.sym);
            if (key == KeyCode::None) break;
            if (e.type == SDL_KEYDOWN) {
                // Auto-repeat sets only its own flag, so GetButtonDown sees one press however long
                // the key is held.
                if (e.key.repeat) repeated_[size_t(key)] = true;
                else PressKey(key);
            } else {
                ReleaseKey(key);
            }
            break;
        }
        case SDL_TEXTINPUT: AddText(e.text.text); break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            RefreshWindowSize(e.motion.windowID);
            SetMousePosition(FromWindowPoint(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN: HandleMouseButton(e.button, true); break;
        case SDL_MOUSEBUTTONUP: HandleMouseButton(e.button, false); break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float y = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            AddScroll(y);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            RefreshWindowSize(e.tfinger.windowID);
            // Finger coordinates run 0..1 from the top left: (0.25, 0.1) on a 1000 x 800 screen is
            // (250, 720).
            Vector2 p{e.tfinger.x * float(screenWidth_), (1 - e.tfinger.y) * float(screenHeight_)};
            // Fingers of different touch devices may share ids; keep them apart.
            int64_t source = int64_t(e.tfinger.fingerId) ^ (int64_t(e.tfinger.touchId) << 32);
            if (e.type == SDL_FINGERDOWN) touches_.Down(source, p);
            else if (e.type == SDL_FINGERMOTION) touches_.Move(source, p);
            else touches_.Up(source, p);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                RefreshWindowSize(e.window.windowID);
            // Keys released while another window has focus would otherwise stay held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseAllKeys();
                touches_.CancelAll();
            }
            break;
        case SDL_SENSORUPDATE: HandleSensor(e.sensor); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERSENSORUPDATE:
            for (auto& c : pads_.HandleEvent(e)) {
                if (c.down) PressKey(PadButtonKey(c.button));
                else ReleaseKey(PadButtonKey(c.button));
            }
            // Stick and trigger motion returns no button changes, so the axes are marked here
            // regardless.
            axesDirty_ = true;
            break;
        default: break;
    }
}

// ---- named axes -------------------------------------------------------------------------------------

float Input::KeyTarget(const AxisDefinition& a) const {
    bool pos = GetKey(a.positive) || GetKey(a.altPositive);
    bool neg = GetKey(a.negative) || GetKey(a.altNegative);
    return float(pos) - float(neg);
}

// Recomputed from the frame's start values, so events arriving after a read are still counted and
// reading twice in a frame gives the same value.
void Input::UpdateAxes() {
    for (size_t i = 0; i < axes_.size(); ++i) {
        const AxisDefinition& a = config_.axes[i];
        AxisState& s = axes_[i];
        if (a.source != AxisSource::Keys) {
            s.value = Evaluate(i, true);
            continue;
        }
        float target = KeyTarget(a);
        float v = s.start;
        if (target != 0) {
            // Snap drops the opposite travel: from -0.4 with the positive key held, the value
            // starts again at 0.
            if (a.snap && v * target < 0) v = 0;
            // Sensitivity is travel per second: 3 with a dt of 0.02 moves 0.06 in a frame. Zero or
            // less jumps straight to the target.
            v = a.sensitivity > 0 ? MoveTowards(v, target, a.sensitivity * dt_) : target;
        } else {
            // Gravity is the rate of return per second; at 0 the value stays where the key left
            // it.
            v = MoveTowards(v, 0, std::max(0.0f, a.gravity) * dt_);
        }
        s.value = v;
    }
    axesDirty_ = false;
}

float Input::Evaluate(size_t i, bool raw) const {
    const AxisDefinition& a = config_.axes[i];
    float v = 0;
    switch (a.source) {
        case AxisSource::Keys:
            v = raw ? KeyTarget(a) : axes_[i].value;
            if (std::fabs(v) < a.deadZone) v = 0;
            break;
        case AxisSource::Mouse:
            // Mouse movement is already a per-frame amount, so it is scaled by sensitivity but not
            // by dt, and no dead zone applies: 10 pixels at 0.1 give 1.
            v = a.mouseAxis == MouseAxis::X ? mouseDelta_.x : (a.mouseAxis == MouseAxis::Y ? mouseDelta_.y : scroll_);
            v *= a.sensitivity;
            break;
        case AxisSource::PadAxis:
            v = ApplyDeadZone(PadAxisValue(a.padAxis), a.deadZone) * a.sensitivity;
            break;
    }
    return a.invert ? -v : v;
}

// The pointer leads into byName_ and holds only until the next SetConfig. An unknown name is
// logged once per set, not on each frame that asks for it.
const std::vector<size_t>* Input::Lookup(const std::string& name, std::set<std::string>& reported, const char* what) {
    auto it = byName_.find(name);
    if (it != byName_.end()) return &it->second;
    if (reported.insert(name).second) Log::Error(Str("Input ", what, " \"", name, "\" is not set up in the input configuration"));
    return nullptr;
}

float Input::GetAxis(const std::string& name) {
    if (auto o = axisOverrides_.find(name); o != axisOverrides_.end()) return o->second;
    const auto* defs = Lookup(name, reportedAxes_, "axis");
    if (!defs) return 0;
    if (axesDirty_) UpdateAxes();
    float best = 0;
    for (size_t i : *defs) {
        float v = Evaluate(i, false);
        // The strongest definition wins, not the sum: -1 from keys beats 0.3 from a stick. On a
        // tie the earlier one stays.
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

// Needs no UpdateAxes, since raw reading takes the key targets directly: -1, 0 or 1 without
// ramping, before inversion and dead zone.
float Input::GetAxisRaw(const std::string& name) {
    if (auto o = axisOverrides_.find(name); o != axisOverrides_.end()) return o->second;
    const auto* defs = Lookup(name, reportedAxes_, "axis");
    if (!defs) return 0;
    float best = 0;
    for (size_t i : *defs) {
        float v = Evaluate(i, true);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

// The bit set passed in decides the question: held, pressed this frame or released this frame.
// Only key definitions count, and of these only the positive keys, so the negative side of an axis
// does not act as a button.
bool Input::ButtonHeld(const std::vector<size_t>& defs, const std::bitset<kKeyCodeLimit>& keys) const {
    for (size_t i : defs) {
        const AxisDefinition& a = config_.axes[i];
        if (a.source != AxisSource::Keys) continue;
        for (KeyCode k : {a.positive, a.altPositive})
            if (Valid(k) && keys[size_t(k)]) return true;
    }
    return false;
}

bool Input::GetButton(const std::string& name) {
    bool overridden = buttonOverrides_.count(name) != 0;
    // A scripted name that is not configured is answered here, as Lookup would log it as an error.
    if (overridden && !byName_.count(name)) return true;
    const auto* defs = Lookup(name, reportedButtons_, "button");
    return overridden || (defs && ButtonHeld(*defs, held_));
}

bool Input::GetButtonDown(const std::string& name) {
    bool scripted = buttonOverrideDown_.count(name) != 0;
    // While an unconfigured scripted button stays held after its first frame, this returns false
    // without logging.
    if ((scripted || buttonOverrides_.count(name)) && !byName_.count(name)) return scripted;
    const auto* defs = Lookup(name, reportedButtons_, "button");
    return scripted || (defs && ButtonHeld(*defs, down_));
}

bool Input::GetButtonUp(const std::string& name) {
    bool scripted = buttonOverrideUp_.count(name) != 0;
    if (scripted && !byName_.count(name)) return true;
    const auto* defs = Lookup(name, reportedButtons_, "button");
    return scripted || (defs && ButtonHeld(*defs, up_));
}

Touch Input::GetTouch(int i) const {
    if (i < 0 || i >= TouchCount()) {
        Log::Error(Str("Touch index ", i, " out of range (", TouchCount(), " touches)"));
        return {};
    }
    return Touches()[size_t(i)];
}

}  // namespace rl
