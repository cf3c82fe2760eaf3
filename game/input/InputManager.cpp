/*
 * Tracks which desktop device the player is using and publishes the scene's one set of input
 * settings through a shared pointer. On creation it registers itself, then lays the player's
 * stored bindings over its keyboard and pad fields. Each update may then switch the device, which
 * other code reads together with those fields.
 */
#include "game/input/InputManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/input/ControlBindings.h"

namespace Pelotan {

InputManager* InputManager::instance = nullptr;

void InputManager::Describe(rl::FieldTable<InputManager>& f) {
    f.Add("inputDevice", &InputManager::inputDevice)
        .Add("autoDetectInputDevice", &InputManager::autoDetectInputDevice)
        .Add("keyboardInput", &InputManager::keyboardInput)
        .Add("xboxControllerInput", &InputManager::xboxControllerInput)
        .Add("mobileInput", &InputManager::mobileInput)
        .Add("dontDestroyOnLoad", &InputManager::dontDestroyOnLoad);
}

void InputManager::OnCreate() {
    instance = this;
    // The manager asks to outlive scene loads only when the scene sets this flag; otherwise it
    // goes with its scene and the pointer is cleared on destruction.
    if (dontDestroyOnLoad) GetWorld().KeepAcrossLoads(&Object());
    // The player's own keys and pad buttons, chosen in the menu.
    ControlBindings::ApplyStored(rl::Prefs::Instance(), *this, input());
}

void InputManager::OnDestroyed() {
    // Another manager may have been created before this one is destroyed, and its OnCreate has
    // then taken the pointer. Clearing it without the test would drop the live manager.
    if (instance == this) instance = nullptr;
}

rl::Input* InputManager::input() const { return rl::Input::Of(GetWorld()); }

void InputManager::OnUpdate() {
    if (!autoDetectInputDevice) return;
    // The pad is polled here only while it isn't the current device, so the switch is made and
    // logged once, not every frame the pad is in use.
    if (inputDevice != InputDevice::XboxController && DetectControllerInput()) {
        inputDevice = InputDevice::XboxController;
        rl::Log::Info("Switched to Controller input");
    }
    if (inputDevice == InputDevice::XboxController) {
        rl::Input* in = input();
        // Keyboard takes over only when the pad is quiet and a key goes down. A key pressed while
        // a stick is held over leaves the controller active, so the two devices don't flip back
        // and forth.
        if (!DetectControllerInput() && in && in->AnyKeyDown()) {
            inputDevice = InputDevice::Keyboard;
            rl::Log::Info("Switched to Keyboard input");
        }
    }
}

bool InputManager::DetectControllerInput() {
    rl::Input* in = input();
    if (!in) return false;
    for (int button = 0; button < 20; ++button)
        if (in->GetKey(rl::PadButtonKey(button))) return true;
    // Asked every frame: the names are made once, not as five strings (three on the heap) a call.
    static const std::string axes[] = {"LeftAnalogHorizontal", "LeftAnalogVertical", "Triggers", "RightAnalogHorizontal",
                                       "RightAnalogVertical"};
    // Any non-zero reading counts, with no threshold here: 0.01 on one axis is enough. A resting
    // stick must therefore read exactly 0 for the keyboard to be chosen again.
    for (const std::string& axis : axes)
        if (in->GetAxis(axis) != 0) return true;
    return false;
}

}  // namespace Pelotan
