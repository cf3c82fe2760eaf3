/*
 * Turns a needle to match the player's engine speed.
 */
#include "game/hud/Rpmmeter.h"

#include "engine/core/World.h"
#include "game/hud/GaugeReadout.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void Rpmmeter::Describe(rl::FieldTable<Rpmmeter>& f) { f.Add("needle", &Rpmmeter::needle).Add("ratio", &Rpmmeter::ratio); }

void Rpmmeter::OnUpdate() {
    controlHub* hub = GaugeReadout::PlayerHub(GetWorld());
    rl::SceneObject* n = needle.Get();
    if (!hub || !n || hub->EngineRPM < 0) return;
    // The rotation is set outright, not added to the last one. At 6000 rpm with ratio 1 the angle
    // is 6000 / -100 * 1 = -60 degrees.
    n->transform.SetLocalRotation(rl::Quaternion::Euler(0, 0, hub->EngineRPM / -100 * ratio));
}

}  // namespace Pelotan
