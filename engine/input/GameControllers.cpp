/*
 * Opens SDL game pads as they come and go, keeps them in connection order, and turns their events
 * into numbered button changes and axis values. HandleEvent does nothing until Start has
 * succeeded; after that, button and stick events count only when they come from the pad at the
 * front of pads_. Button changes are returned to the caller, whereas axes and acceleration are
 * stored for later reads. Acceleration comes from the first pad with a working sensor, which need
 * not be the front one.
 */
#include "engine/input/GameControllers.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"

namespace rl {

GameControllers::~GameControllers() { Stop(); }

bool GameControllers::Start(const std::string& mappingsFile) {
    // A second call keeps the running subsystem and does not read another mappings file; Stop has
    // to come first for that.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(Str("Game pads are not available: ", SDL_GetError()));
        return false;
    }
    started_ = true;
    // Mappings go in before any pad is opened because Open asks SDL_IsGameController, which
    // recognises only devices that have a mapping. A missing or unreadable file is logged and
    // start-up goes on.
    if (!mappingsFile.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(mappingsFile, ec)) Log::Warning(Str("Game pad mapping file not found: ", mappingsFile));
        else if (SDL_GameControllerAddMappingsFromFile(mappingsFile.c_str()) < 0)
            Log::Warning(Str("Game pad mapping file ", mappingsFile, " could not be read: ", SDL_GetError()));
    }
    // Pads present at start-up also arrive as device-added events; opening is idempotent.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
    return true;
}

void GameControllers::Stop() {
    if (!started_) return;
    // Handles are closed while the subsystem is still running, since quitting it first would
    // invalidate them.
    for (auto& p : pads_) SDL_GameControllerClose(p.controller);
    pads_.clear();
    axes_ = {};
    buttons_ = {};
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

void GameControllers::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // The device index is only a position in SDL's current list and shifts as devices come and go.
    // The instance id stays with the device, so it is what pads_ stores and what reveals a
    // duplicate.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; })) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning(Str("Could not open game pad ", deviceIndex, ": ", SDL_GetError()));
        return;
    }
    const char* name = SDL_GameControllerName(c);
    // A motion-sensing pad can stand in for a phone's tilt on a desktop.
    const bool accel = SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
                       SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
    pads_.push_back({c, id, name ? name : "Game pad", accel});
    Log::Info(Str("Game pad connected: ", pads_.back().name, accel ? " (with a motion sensor)" : ""));
}

void GameControllers::Close(SDL_JoystickID id, std::vector<ButtonChange>& changes) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    // Must be read before the erase, which invalidates the iterator.
    bool wasFirst = it == pads_.begin();
    Log::Info(Str("Game pad disconnected: ", it->name));
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    // Runs after the erase so the departing pad no longer counts; with no other sensor its last
    // reading would stay frozen.
    if (!HasAccelerometer()) acceleration_ = {};
    if (!wasFirst) return;
    // The next pad (if any) takes over; release whatever the old one held.
    for (int b = 0; b < kPadButtonCount; ++b)
        if (buttons_[size_t(b)]) {
            // If button 0 was held, {0, false} makes the caller release that key too, which would
            // otherwise stay held.
            buttons_[size_t(b)] = false;
            changes.push_back({b, false});
        }
    axes_ = {};
}

std::vector<GameControllers::ButtonChange> GameControllers::HandleEvent(const SDL_Event& e) {
    std::vector<ButtonChange> changes;
    if (!started_) return changes;
    switch (e.type) {
        // For an added device the event carries a device index, but for a removed one an instance
        // id, so Open and Close take different kinds of number.
        case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which, changes); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!IsFirst(e.cbutton.which)) break;
            int raw = RawButton(e.cbutton.button);
            if (raw < 0) break;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (buttons_[size_t(raw)] != down) {
                buttons_[size_t(raw)] = down;
                changes.push_back({raw, down});
            }
            if (raw >= 11 && raw <= 14) UpdateDPadAxes();
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (!IsFirst(e.caxis.which)) break;
            // The 16-bit range is lopsided, so each side has its own divisor: 32767 gives exactly
            // 1 and -32768 exactly -1.
            float v = e.caxis.value >= 0 ? e.caxis.value / 32767.0f : e.caxis.value / 32768.0f;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: axes_[size_t(PadAxis::LeftX)] = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: axes_[size_t(PadAxis::LeftY)] = -v; break;  // SDL: down is positive
                case SDL_CONTROLLER_AXIS_RIGHTX: axes_[size_t(PadAxis::RightX)] = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: axes_[size_t(PadAxis::RightY)] = -v; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axes_[size_t(PadAxis::LeftTrigger)] = std::max(0.0f, v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axes_[size_t(PadAxis::RightTrigger)] = std::max(0.0f, v); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERSENSORUPDATE: {
            if (e.csensor.sensor != SDL_SENSOR_ACCEL) break;
            // The first pad that has one; SDL reports m/s² as for a device held like the pad.
            auto first = std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.accelerometer; });
            if (first == pads_.end() || first->id != e.csensor.which) break;
            // The division turns m/s² into g: a reading of 9.80665 on y becomes -1.
            acceleration_ = Vector3{-e.csensor.data[0], -e.csensor.data[1], -e.csensor.data[2]} / SDL_STANDARD_GRAVITY;
            break;
        }
        default: break;
    }
    return changes;
}

bool GameControllers::HasAccelerometer() const {
    return std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.accelerometer; });
}

void GameControllers::UpdateDPadAxes() {
    // Opposite directions held together cancel: right and left give 1 - 1 = 0, while up alone
    // gives DPadY = 1.
    axes_[size_t(PadAxis::DPadX)] = float(buttons_[14]) - float(buttons_[13]);
    axes_[size_t(PadAxis::DPadY)] = float(buttons_[11]) - float(buttons_[12]);
}

std::vector<std::string> GameControllers::Names() const {
    std::vector<std::string> out;
    for (auto& p : pads_) out.push_back(p.name);
    return out;
}

// The results index buttons_, and HandleEvent discards -1 before it gets that far. Numbers 11 to
// 14 are also written out in HandleEvent and UpdateDPadAxes, so renumbering the d-pad means
// changing all three.
int GameControllers::RawButton(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: return 0;
        case SDL_CONTROLLER_BUTTON_B: return 1;
        case SDL_CONTROLLER_BUTTON_X: return 2;
        case SDL_CONTROLLER_BUTTON_Y: return 3;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
        case SDL_CONTROLLER_BUTTON_BACK: return 6;
        case SDL_CONTROLLER_BUTTON_START: return 7;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 8;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 9;
        case SDL_CONTROLLER_BUTTON_GUIDE: return 10;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return 11;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 12;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 13;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 14;
        case SDL_CONTROLLER_BUTTON_MISC1: return 15;
        case SDL_CONTROLLER_BUTTON_PADDLE1: return 16;
        case SDL_CONTROLLER_BUTTON_PADDLE2: return 17;
        case SDL_CONTROLLER_BUTTON_PADDLE3: return 18;
        case SDL_CONTROLLER_BUTTON_PADDLE4: return 19;
        default: return -1;
    }
}

}  // namespace rl
