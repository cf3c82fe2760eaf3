/*
 * Shows the hub's braking through a light, a plane and one material slot of a renderer. Light and
 * plane are set on every update, while the material is swapped only when the braking state differs
 * from prevBrakes.
 */
#include "game/vehicle/Brakelight.h"

#include "engine/core/SceneObject.h"
#include "game/vehicle/BrakeLampSetup.h"

namespace Pelotan {

void Brakelight::Describe(rl::FieldTable<Brakelight>& f) {
    f.Add("brakePlane", &Brakelight::brakePlane)
        .Add("brakesRenderer", &Brakelight::brakesRenderer)
        .Add("brakesMaterialIndex", &Brakelight::brakesMaterialIndex)
        .Add("brakesOnMaterial", &Brakelight::brakesOnMaterial)
        .Add("brakesOffMaterial", &Brakelight::brakesOffMaterial)
        .Add("brakelight", &Brakelight::brakelight)
        .Add("myVehicle", &Brakelight::myVehicle)
        .Add("prevBrakes", &Brakelight::prevBrakes);
}

void Brakelight::OnEnable() {
    // The material entry is raised only if the renderer exists, so a lamp without a renderer
    // reports that alone.
    myVehicle = BrakeLampSetup::Enable(*this, "Brakelight", brakelight.Get(), bool(brakePlane),
                                       {{!brakesRenderer, "brakesRenderer"},
                                        {brakesRenderer && (!brakesOnMaterial || !brakesOffMaterial), "brakesOnMaterial/brakesOffMaterial"}});
}

void Brakelight::OnUpdate() {
    controlHub* hub = myVehicle.Get();
    if (!hub) return;
    const bool braking = hub->thang > kThreshold;
    if (rl::Light* l = brakelight.Get()) l->intensity = braking ? 1.0f : 0.5f;
    if (rl::SceneObject* plane = brakePlane.Get()) plane->SetActive(braking);
    rl::MeshRenderer* r = brakesRenderer.Get();
    // The index must name an existing slot: with two materials, 2 fails the size test and nothing
    // is swapped.
    if (braking != prevBrakes && r && brakesMaterialIndex >= 0 && size_t(brakesMaterialIndex) < r->sharedMaterials.size()) {
        const auto& next = braking ? brakesOnMaterial : brakesOffMaterial;
        // An absent material would leave the slot empty (drawn as nothing): keep the current one.
        if (next) r->sharedMaterials[size_t(brakesMaterialIndex)] = next;
    }
    // Stored even if no swap took place, so the next attempt comes with the next change of
    // braking.
    prevBrakes = braking;
}

}  // namespace Pelotan
