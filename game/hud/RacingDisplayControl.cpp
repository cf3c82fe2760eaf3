/*
 * Drives a bike's instrument from the controlHub found among its parents. The first frame links
 * the materials to the ones the bike's renderers draw with, sets their starting colours and loads
 * the two shift light pictures. Each update then writes the texts, the bar and the light from the
 * hub's current values.
 */
#include "game/hud/RacingDisplayControl.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Resources.h"
#include "game/hud/GaugeBar.h"
#include "game/hud/GaugeReadout.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

namespace {

// An empty path means no picture was asked for and gives null silently; a path that fails to
// resolve or load also gives null, but with a warning. Callers must accept null.
std::shared_ptr<rl::Texture> LoadLed(const rl::AssetPath& path) {
    if (path.Empty()) return nullptr;
    std::shared_ptr<rl::Texture> t;
    if (auto file = rl::Resources::ResolveAsset(path.path)) t = rl::Texture::Load(file->string());
    if (!t) rl::Log::Warning("RacingDisplayControl: shift light picture \"" + path.path + "\" could not be loaded; colour only");
    return t;
}

// A file gives every user of a material its own copy: the instrument's materials are matched by name
// to the renderers under its bike, so that a colour written here shows on them.
void ShareWithRenderers(rl::SceneObject& root, std::shared_ptr<rl::Material>& material) {
    // The first renderer material with the same name but a different object replaces the handle;
    // without a match the handle stays as it was.
    if (!material) return;
    for (rl::MeshRenderer* r : root.GetComponentsInChildren<rl::MeshRenderer>(true))
        for (const std::shared_ptr<rl::Material>& m : r->sharedMaterials)
            if (m && m != material && m->name == material->name) {
                material = m;
                return;
            }
}

}  // namespace

void RacingDisplayControl::Describe(rl::FieldTable<RacingDisplayControl>& f) {
    f.Add("gearDisp", &RacingDisplayControl::gearDisp)
        .Add("speedDisp", &RacingDisplayControl::speedDisp)
        .Add("rpmDisp", &RacingDisplayControl::rpmDisp)
        .Add("rpmBarMat", &RacingDisplayControl::rpmBarMat)
        .Add("rpmBar", &RacingDisplayControl::rpmBar)
        .Add("ledred1", &RacingDisplayControl::ledred1)
        .Add("ledoff", &RacingDisplayControl::ledoff)
        .Add("ledon", &RacingDisplayControl::ledon)
        .Add("backgroundColor", &RacingDisplayControl::backgroundColor)
        .Add("backgroundMat", &RacingDisplayControl::backgroundMat);
}

void RacingDisplayControl::OnFirstFrame() {
    myVehicle.Reset(GetComponentInParent<controlHub>());
    // Without a controlHub above it, the search covers just this object's own children, and the
    // updates write nothing.
    rl::SceneObject& bike = myVehicle ? myVehicle->Object() : Object();
    // This must come before the colours are set, or they would be written to copies that no
    // renderer uses.
    for (std::shared_ptr<rl::Material>* m : {&backgroundMat, &rpmBarMat, &ledred1}) ShareWithRenderers(bike, *m);
    if (backgroundMat) backgroundMat->SetColor(backgroundColor);
    if (rpmBarMat) rpmBarMat->SetColor(rl::Color::White());
    if (ledred1) ledred1->SetColor(rl::Color::White());
    ledOnTexture_ = LoadLed(ledon);
    ledOffTexture_ = LoadLed(ledoff);
}

void RacingDisplayControl::OnUpdate() {
    controlHub* hub = myVehicle.Get();
    if (!hub || GaugeReadout::Unwatched(GetWorld())) return;
    if (gearDisp) gearDisp->text = GaugeReadout::GearLetter(hub->currentGear);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With limits 1000 and 10000, an engine at 11000 rpm is drawn as 10000 over the full
    // scale.
    rpmOnValue = std::clamp(hub->EngineRPM, hub->MinEngineRPM, std::max(hub->MinEngineRPM, hub->MaxEngineRPM)) / GaugeReadout::kFullScaleRpm;
    WriteBarProgress(rpmBar, rpmOnValue);
    if (ledred1) {
        const bool on = hub->EngineRPM > GaugeReadout::kShiftLightRpm;
        ledred1->SetColor(on ? rl::Color{1, 0, 0, 1} : rl::Color::White());
        // A picture that is null is skipped, so the material keeps its last texture and only the
        // colour changes.
        if (auto& t = on ? ledOnTexture_ : ledOffTexture_) ledred1->SetTexture("_MainTex", t);
    }
    if (speedDisp) speedDisp->text = GaugeReadout::SpeedText(hub->currentSpeed);
    if (rpmDisp) rpmDisp->text = GaugeReadout::RpmText(hub->EngineRPM);
}

}  // namespace Pelotan
