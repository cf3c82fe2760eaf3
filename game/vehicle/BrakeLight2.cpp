/*
 * Polls the hub's thang every frame and switches light and plane together, using the threshold it
 * shares with Brakelight. The hub found on enable is kept in myVehicle; while that is null,
 * updates do nothing.
 */
#include "game/vehicle/BrakeLight2.h"

#include "engine/core/SceneObject.h"
#include "game/vehicle/BrakeLampSetup.h"
#include "game/vehicle/Brakelight.h"

namespace Pelotan {

void BrakeLight2::Describe(rl::FieldTable<BrakeLight2>& f) {
    f.Add("brakePlane", &BrakeLight2::brakePlane).Add("brakelight", &BrakeLight2::brakelight).Add("myVehicle", &BrakeLight2::myVehicle);
}

void BrakeLight2::OnEnable() { myVehicle = BrakeLampSetup::Enable(*this, "BrakeLight2", brakelight.Get(), bool(brakePlane)); }

void BrakeLight2::OnUpdate() {
    controlHub* hub = myVehicle.Get();
    if (!hub) return;
    const bool braking = hub->thang > Brakelight::kThreshold;
    // The light is dimmed to 0.2, not switched off, when the brake is released.
    if (rl::Light* l = brakelight.Get()) l->intensity = braking ? 0.8f : 0.2f;
    if (rl::SceneObject* plane = brakePlane.Get()) plane->SetActive(braking);
}

}  // namespace Pelotan
