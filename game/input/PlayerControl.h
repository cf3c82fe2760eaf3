#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/input/InputTypes.h"
#include "game/vehicle/controlHub.h"

namespace rl {
class Input;
}

namespace Pelotan {

class InputManager;

// The player's driver: reads keyboard, game pad or touch once per frame and writes the bike's hub
// through one mapping (SendInputs).
class PlayerControl : public rl::Component {
    RL_COMPONENT(PlayerControl)
public:
    InputTypes inputType = InputTypes::Automatic;
    rl::Ref<controlHub> myVehicle;
    MobileSteerType mobileSteerType = MobileSteerType::TiltToSteer;
    bool autoAcceleration = false;

    static void Describe(rl::FieldTable<PlayerControl>& f);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

    void DesktopControl();
    void MobileControl();
    // handbrake and nitro are accepted for the input layout and have no effect on the bike.
    void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro, bool stoppie, bool wheelie);
    // Puts the bike back at its last passed route node with collisions ignored for 3 s.
    void Respawn();

private:
    void KeyboardControl(InputManager& manager, rl::Input& in);
    void ControllerControl(InputManager& manager, rl::Input& in);
    void PauseIfRacing();
};

}  // namespace Pelotan
