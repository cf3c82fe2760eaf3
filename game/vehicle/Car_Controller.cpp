/*
 * Publishes the car's fields by name and, on each update, switches the brake lamp group to match
 * the brake input.
 */
#include "game/vehicle/Car_Controller.h"

#include "engine/core/SceneObject.h"

namespace Pelotan {

void Car_Controller::Describe(rl::FieldTable<Car_Controller>& f) {
    f.Add("controllable", &Car_Controller::controllable)
        .Add("currentSpeed", &Car_Controller::currentSpeed)
        .Add("motorInput", &Car_Controller::motorInput)
        .Add("brakeInput", &Car_Controller::brakeInput)
        .Add("handbrakeInput", &Car_Controller::handbrakeInput)
        .Add("steerInput", &Car_Controller::steerInput)
        .Add("brakelightGroup", &Car_Controller::brakelightGroup);
}

void Car_Controller::OnUpdate() {
    // The comparison is strict, so an input of exactly 0.3 leaves the lamps off.
    if (rl::SceneObject* g = brakelightGroup.Get()) g->SetActive(brakeInput > kBrakeLampInput);
}

}  // namespace Pelotan
