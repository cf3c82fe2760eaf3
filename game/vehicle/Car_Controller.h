#pragma once
#include "engine/core/Component.h"
#include "game/vehicle/SteeringSource.h"

namespace Pelotan {

// The racing framework's four-wheeled controller, reduced to what the rest of the game touches: no
// track has a car, so only these fields exist. The race start and the time-trial set-up switch
// `controllable` on; statistics read `currentSpeed`; the rider's inverse kinematics reads
// `steerInput`; replay playback writes the four inputs; the ghost removes `brakelightGroup`. The
// brake lamps follow brakeInput (lit above 0.3). Driving, wheels and helpers are not part of it.
class Car_Controller : public rl::Component, public SteeringSource {
    RL_COMPONENT(Car_Controller)
public:
    bool controllable = false;
    float currentSpeed = 0;
    float motorInput = 0;
    float brakeInput = 0;
    float handbrakeInput = 0;
    float steerInput = 0;
    rl::Ref<rl::SceneObject> brakelightGroup;

    static constexpr float kBrakeLampInput = 0.3f;

    static void Describe(rl::FieldTable<Car_Controller>& f);

    void OnUpdate() override;

    float SteerInput() const override { return steerInput; }
    bool IsMotorbike() const override { return false; }
};

}  // namespace Pelotan
