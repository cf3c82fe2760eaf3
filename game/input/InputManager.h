#pragma once
#include "engine/core/Component.h"
#include "game/input/InputTypes.h"
#include "game/input/KeyboardInput.h"
#include "game/input/MobileInput.h"
#include "game/input/XboxControllerInput.h"

namespace rl {
class Input;
}

namespace Pelotan {

// The scene's input configuration: axis, key and pad-button names, the touch buttons, and which
// desktop device is in use, switched by watching what the player touches.
class InputManager : public rl::Component {
    RL_COMPONENT(InputManager)
public:
    static InputManager* instance;

    InputDevice inputDevice = InputDevice::Keyboard;
    bool autoDetectInputDevice = true;
    KeyboardInput keyboardInput;
    XboxControllerInput xboxControllerInput;
    MobileInput mobileInput;
    bool dontDestroyOnLoad = false;

    static void Describe(rl::FieldTable<InputManager>& f);

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroyed() override;

    // True while the first pad has a button held or a stick or trigger off zero.
    bool DetectControllerInput();

private:
    rl::Input* input() const;
};

}  // namespace Pelotan
