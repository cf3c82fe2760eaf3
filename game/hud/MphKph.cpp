/*
 * Writes the player hub's speed, gear and engine speed to the screen speedometer. OnEnable reads
 * the stored unit into typeSpeed, and OnUpdate converts with that copy, so a changed setting shows
 * once the component is enabled again.
 */
#include "game/hud/MphKph.h"

#include "engine/core/World.h"
#include "engine/platform/FramePacer.h"
#include "game/hud/GaugeReadout.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

void MphKph::Describe(rl::FieldTable<MphKph>& f) {
    f.Add("typeSpeed", &MphKph::typeSpeed)
        .Add("mphKph", &MphKph::mphKph)
        .Add("currentSpeed", &MphKph::currentSpeed)
        .Add("currentGear", &MphKph::currentGear)
        .Add("rpmBar", &MphKph::rpmBar);
}

void MphKph::OnCreate() { rl::FramePacer::SetTargetFrameRate(kTargetFrameRate); }

void MphKph::OnEnable() {
    typeSpeed = GaugeReadout::StoredSpeedUnit();
    // Any stored value other than "Mph" gets the km/h label.
    if (mphKph) mphKph->text = typeSpeed == "Mph" ? typeSpeed : "km/h";
}

void MphKph::OnUpdate() {
    if (GaugeReadout::Unwatched(GetWorld())) return;
    controlHub* hub = GaugeReadout::PlayerHub(GetWorld());
    if (!hub) return;
    if (currentSpeed) currentSpeed->text = GaugeReadout::SpeedText(GaugeReadout::SpeedInUnit(hub->currentSpeed, typeSpeed));
    // A fraction of the full scale: half of kFullScaleRpm fills half the bar.
    if (rpmBar) rpmBar->fillAmount = hub->EngineRPM / GaugeReadout::kFullScaleRpm;
    if (currentGear) currentGear->text = std::to_string(hub->currentGear);
}

}  // namespace Pelotan
