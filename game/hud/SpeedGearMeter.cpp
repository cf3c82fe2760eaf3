/*
 * Shows the player's speed and gear on a dial in the stored unit. OnEnable picks the unit, face
 * and label; the updates reuse that choice for the conversion.
 */
#include "game/hud/SpeedGearMeter.h"

#include "engine/render/RenderAssets.h"
#include "game/hud/GaugeReadout.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void SpeedGearMeter::Describe(rl::FieldTable<SpeedGearMeter>& f) {
    f.Add("gearDisp", &SpeedGearMeter::gearDisp)
        .Add("speedDisp", &SpeedGearMeter::speedDisp)
        .Add("typeSpe", &SpeedGearMeter::typeSpe)
        .Add("matMph", &SpeedGearMeter::matMph)
        .Add("matKph", &SpeedGearMeter::matKph)
        .Add("typeSpeed", &SpeedGearMeter::typeSpeed);
}

void SpeedGearMeter::OnEnable() {
    rend.Reset(GetComponent<rl::MeshRenderer>());
    // The stored unit is read here and not per frame, so a changed setting shows the next time the
    // component is enabled. It also overwrites a typeSpeed set through the field table.
    typeSpeed = GaugeReadout::StoredSpeedUnit();
    // The comparison is exact: a value other than "Mph" gets the km/h face and label.
    const bool mph = typeSpeed == "Mph";
    const std::shared_ptr<rl::Material>& face = mph ? matMph : matKph;
    if (rend && face) rend->SetSharedMaterial(face);
    if (typeSpe) typeSpe->text = mph ? "mph" : "km/h";
}

void SpeedGearMeter::OnUpdate() {
    controlHub* hub = GaugeReadout::PlayerHub(GetWorld());
    if (!hub) return;
    if (speedDisp) speedDisp->text = GaugeReadout::SpeedText(GaugeReadout::SpeedInUnit(hub->currentSpeed, typeSpeed));
    if (gearDisp) gearDisp->text = GaugeReadout::GearLetter(hub->currentGear);
}

}  // namespace Pelotan
