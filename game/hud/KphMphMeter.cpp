/*
 * Sets the needle's angle straight from the player hub's speed on each update, without smoothing.
 */
#include "game/hud/KphMphMeter.h"

#include "engine/core/World.h"
#include "game/hud/GaugeReadout.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void KphMphMeter::Describe(rl::FieldTable<KphMphMeter>& f) { f.Add("needle", &KphMphMeter::needle).Add("ratio", &KphMphMeter::ratio); }

void KphMphMeter::OnUpdate() {
    controlHub* hub = GaugeReadout::PlayerHub(GetWorld());
    rl::SceneObject* n = needle.Get();
    if (!hub || !n || hub->currentSpeed < 0) return;
    // The angle is absolute: with ratio 1.5, 80 km/h gives -120 degrees.
    n->transform.SetLocalRotation(rl::Quaternion::Euler(0, 0, -(hub->currentSpeed * ratio)));
}

}  // namespace Pelotan
