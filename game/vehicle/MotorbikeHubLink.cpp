/*
 * Bridges the control hub and the bike controller in both directions. Enabling fills in whichever
 * of the two references is unset from the same object; each update then feeds the inputs and
 * reports the state, and does nothing while either is missing.
 */
#include "game/vehicle/MotorbikeHubLink.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Pelotan {

void MotorbikeHubLink::Describe(rl::FieldTable<MotorbikeHubLink>& f) {
    f.Add("hub", &MotorbikeHubLink::hub).Add("controller", &MotorbikeHubLink::controller).Add("maxEngineRPM", &MotorbikeHubLink::maxEngineRPM);
}

void MotorbikeHubLink::OnEnable() {
    if (!hub) hub = GetComponent<controlHub>();
    if (!controller) controller = GetComponent<Motorbike_Controller>();
    // The flag limits the warning to one, however often the component is enabled again.
    if ((!hub || !controller) && !warned_) {
        warned_ = true;
        rl::Log::Warning("MotorbikeHubLink on \"" + Name() + "\": no " + (!hub ? "controlHub" : "Motorbike_Controller") +
                         "; the bike does not answer its riders");
    }
}

void MotorbikeHubLink::Feed(const controlHub& from, Motorbike_Controller& to) const {
    // Clamping does not remove a NaN, so non-finite values become 0 first.
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    // The hub carries pedals on the bike physics' scale: a full throttle is 1 / kPedalScale, a full brake kPedalScale.
    to.motorInput = std::clamp(finite(from.gas) * kPedalScale, 0.0f, 1.0f);
    to.brakeInput = std::clamp(finite(from.thang) / kPedalScale, 0.0f, 1.0f);
    to.steerInput = std::clamp(finite(from.Horizontal), -1.0f, 1.0f);
}

void MotorbikeHubLink::Report(const Motorbike_Controller& from, controlHub& to) const {
    const rl::Rigidbody* body = from.rigid.Get();
    const float kmh = body ? body->Velocity().Magnitude() * SpeedFactor(SpeedUnit::KPH) : 0;
    // Keeps one decimal: 87.46 becomes 87.5.
    to.currentSpeed = std::round(kmh * 10) / 10;
    to.currentGear = from.currentGear;
    to.MaxEngineRPM = maxEngineRPM;
    float share = 0;
    // Guards the index and the division, since the bands may still be empty and band 0 is 0.
    if (from.currentGear >= 0 && size_t(from.currentGear) < from.gearSpeeds.size() && from.gearSpeeds[size_t(from.currentGear)] > 0)
        share = from.currentSpeed / from.gearSpeeds[size_t(from.currentGear)];
    // In a band ending at 120, a speed of 90 gives 0.75, or 7500 with the default maximum.
    to.EngineRPM = std::clamp(share, 0.0f, 1.0f) * maxEngineRPM;
}

void MotorbikeHubLink::OnUpdate() {
    controlHub* h = hub.Get();
    Motorbike_Controller* c = controller.Get();
    if (!h || !c) return;
    Feed(*h, *c);
    Report(*c, *h);
}

}  // namespace Pelotan
