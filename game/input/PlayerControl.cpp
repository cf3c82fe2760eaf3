/*
 * Turns the player's input into commands for the bike each frame. OnUpdate chooses the desktop or
 * touch path, the desktop path splits again by the input manager's current device, and each path
 * reduces its readings to the same few values for SendInputs, which writes them to the vehicle
 * hub. Pausing and respawning go to the race manager instead. An input manager must exist by the
 * first frame, or the component disables itself.
 */
#include "game/input/PlayerControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/input/InputManager.h"
#include "game/input/MobileControlManager.h"
#include "game/race/RaceManager.h"
#include "game/race/Statistics.h"

namespace Pelotan {

void PlayerControl::Describe(rl::FieldTable<PlayerControl>& f) {
    f.Add("inputType", &PlayerControl::inputType)
        .Add("myVehicle", &PlayerControl::myVehicle)
        .Add("mobileSteerType", &PlayerControl::mobileSteerType)
        .Add("autoAcceleration", &PlayerControl::autoAcceleration);
}

void PlayerControl::OnCreate() {
    // A hub on the same object replaces the assigned vehicle; without one, the assigned reference
    // stays.
    if (auto* hub = GetComponent<controlHub>()) myVehicle = hub;
}

void PlayerControl::OnFirstFrame() {
    if (!InputManager::instance) {
        rl::Log::Error("No Input Manager Found! Please Create an Input Manager by going to Window/Pelotan/RaceComponents");
        SetEnabled(false);
        return;
    }
    // Only the exact text "True" turns this on, and the stored setting replaces whatever value the
    // scene gave the field.
    autoAcceleration = rl::Prefs::Instance().GetString("AutoAcceleration") == "True";
    // Passing this control lets the manager set mobileSteerType to match the layout it shows, so
    // it happens before touch steering is first read.
    if (inputType != InputTypes::Desktop && MobileControlManager::instance) MobileControlManager::instance->UpdateControls(this);
}

void PlayerControl::OnUpdate() {
    if (inputType == InputTypes::Desktop) DesktopControl();
    else MobileControl();
}

void PlayerControl::DesktopControl() {
    InputManager* manager = InputManager::instance;
    rl::Input* in = rl::Input::Of(GetWorld());
    if (!manager || !in) return;
    if (manager->inputDevice == InputDevice::Keyboard) KeyboardControl(*manager, *in);
    else ControllerControl(*manager, *in);
    // The vehicle can ask for a respawn through its own flag. It is checked after the frame's
    // inputs are sent, whichever device is in use.
    if (myVehicle && myVehicle->respawn) Respawn();
}

void PlayerControl::KeyboardControl(InputManager& manager, rl::Input& in) {
    const KeyboardInput& keys = manager.keyboardInput;
    const float vertical = in.GetAxis(keys.verticalAxis);
    // One axis serves both pedals, split by sign: 0.7 gives accel 0.7 and brake 0, while -0.4
    // gives accel 0 and brake 0.4. Automatic acceleration holds accel at 1 and leaves the brake
    // reading alone.
    const float accel = autoAcceleration ? 1.0f : std::clamp(vertical, 0.0f, 1.0f);
    const float brake = std::clamp(-vertical, 0.0f, 1.0f);
    const float steer = std::clamp(in.GetAxis(keys.horizontalAxis), -1.0f, 1.0f);
    const float handbrake = in.GetAxis(keys.handbrakeAxis);
    const bool nitro = in.GetKey(rl::KeyCode(keys.nitroKey));
    const bool stoppie = in.GetKey(rl::KeyCode(keys.stoppieKey));
    const bool wheelie = in.GetKey(rl::KeyCode(keys.wheelieKey));
    (void)nitro;
    SendInputs(accel, brake, steer, handbrake, false, stoppie, wheelie);
    if (in.GetKeyDown(rl::KeyCode(keys.pauseKey))) PauseIfRacing();
    if (in.GetKeyDown(rl::KeyCode(keys.respawnKey))) Respawn();
}

void PlayerControl::ControllerControl(InputManager& manager, rl::Input& in) {
    const XboxControllerInput& pad = manager.xboxControllerInput;
    const float accel = autoAcceleration ? 1.0f : std::clamp(in.GetAxis(pad.verticalAxis), 0.0f, 1.0f);
    // The pad has a separate axis for braking, so unlike on the keyboard accel and brake can both
    // be above 0 in one frame.
    const float brake = std::clamp(in.GetAxis(pad.negativeVerticalAxis), 0.0f, 1.0f);
    const float steer = std::clamp(in.GetAxis(pad.horizontalAxis), -1.0f, 1.0f);
    const float handbrake = in.GetButton(pad.handbrakeButton) ? 1.0f : 0.0f;
    const bool nitro = in.GetButton(pad.nitroButton);
    const bool stoppie = in.GetButton(pad.stoppieButton);
    const bool wheelie = in.GetButton(pad.wheelieButton);
    (void)nitro;
    SendInputs(accel, brake, steer, handbrake, false, stoppie, wheelie);
    if (in.GetButtonDown(pad.pauseButton)) PauseIfRacing();
    // Held, not pressed: the pad respawns on every frame the button stays down.
    if (in.GetButton(pad.respawnButton)) Respawn();
}

void PlayerControl::PauseIfRacing() {
    if (RaceManager::instance) RaceManager::instance->PauseRace();
}

void PlayerControl::MobileControl() {
    InputManager* manager = InputManager::instance;
    if (!manager) return;
    const MobileInput& buttons = manager->mobileInput;
    float steer = 0;
    if (mobileSteerType == MobileSteerType::TouchSteer) {
        // Both steer buttons are needed, otherwise steer stays 0. Right at 1 and left at 0 gives
        // 1; holding both fully cancels to 0.
        if (buttons.steerRight && buttons.steerLeft) steer = buttons.steerRight->inputValue - buttons.steerLeft->inputValue;
    } else if (rl::Input* in = rl::Input::Of(GetWorld())) {
        // A third of 1 g sideways is full lock; tilting further passes through unclamped.
        steer = in->Acceleration().x * 3;
    }
    // Part of the touch layout; without its buttons they read as released.
    const float accel = autoAcceleration ? 1.0f : (buttons.accelerate ? buttons.accelerate->inputValue : 0.0f);
    const float brake = buttons.brake ? buttons.brake->inputValue : 0.0f;
    const bool stoppie = buttons.stoppie && buttons.stoppie->buttonPressed;
    const bool wheelie = buttons.wheelie && buttons.wheelie->buttonPressed;
    SendInputs(accel, brake, steer, 0, false, stoppie, wheelie);
    if (myVehicle && myVehicle->respawn) Respawn();
}

// Writes a full set of commands on every call, resetting each flag that no longer applies, so
// nothing from the previous frame lingers on the hub. Without a vehicle it does nothing.
void PlayerControl::SendInputs(float accel, float brake, float steer, float, bool, bool stoppie, bool wheelie) {
    controlHub* hub = myVehicle.Get();
    if (!hub) return;
    hub->reverse = false;
    // A wheelie replaces the player's throttle with a fixed 0.9; otherwise accel is divided by
    // kPedalScale.
    if (wheelie) {
        hub->bocdau = true;
        hub->gas = 0.9f;
    } else {
        hub->bocdau = false;
        hub->gas = accel / kPedalScale;
    }
    // Braking at a speed of 4 or less also selects reverse: brake 0.4 at speed 3 sets it, at speed
    // 5 it doesn't. The flag was cleared above, so it lasts only while both conditions hold.
    if (brake > 0 && hub->currentSpeed <= 4) hub->reverse = true;
    // A stoppie likewise replaces the brake with a fixed 0.1. The reverse test above still used
    // the player's own brake value.
    if (stoppie) {
        hub->bocduoi = true;
        hub->thang = 0.1f;
    } else {
        hub->bocduoi = false;
        hub->thang = brake * kPedalScale;
    }
    hub->Horizontal = steer;
}

void PlayerControl::Respawn() {
    RaceManager* rm = RaceManager::instance;
    if (!rm) return;
    Statistics* stats = GetComponent<Statistics>();
    // The racer is handed over with the last node it passed. Without a Statistics component on
    // this object, a null node is passed.
    rm->RespawnRacer(&Object(), stats ? stats->lastPassedNode.Get() : nullptr, 3);
}

}  // namespace Pelotan
