/*
 * Finds the hub among its parents on the first frame, then starts NightTunel's respawn routine
 * whenever it enters a "WaterCrash" trigger.
 */
#include "game/setpieces/environment/WaterCrash.h"

#include "engine/physics/Collider.h"
#include "game/setpieces/environment/NightTunel.h"

namespace Pelotan {

void WaterCrash::Describe(rl::FieldTable<WaterCrash>& f) { f.Add("myVehicle", &WaterCrash::myVehicle); }

void WaterCrash::OnFirstFrame() { myVehicle = GetComponentInParent<controlHub>(); }

void WaterCrash::OnTriggerEnter(rl::Collider& other) {
    if (other.Object().Tag() == "WaterCrash") NightTunel::RespawnFromWater(*this, myVehicle);
}

void WaterCrash::OnTriggerExit(rl::Collider& other) {
    if (other.Object().Tag() != "WaterCrash") return;
    // Lowers the flag at once, but a routine still in its first wait will raise it later all the
    // same.
    if (controlHub* h = myVehicle.Get()) h->respawn = false;
}

}  // namespace Pelotan
