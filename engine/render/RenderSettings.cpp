/*
 * Finds or creates a world's lighting settings as a service of that world, and builds the sky
 * materials, a new one per call so that editing one leaves the others alone.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/World.h"

namespace rl {

RenderSettings& RenderSettings::Of(World& world) {
    if (auto* s = world.Service<RenderSettings>()) return *s;
    // The world takes ownership, so the reference must not outlive it.
    return *world.AddService(std::make_unique<RenderSettings>());
}

std::shared_ptr<Material> RenderSettings::DaySky() {
    return std::make_shared<Material>("Day Sky", ShaderKind::Sky);
}

std::shared_ptr<Material> RenderSettings::NightSky() {
    auto m = std::make_shared<Material>("Night Sky", ShaderKind::Sky);
    m->SetColor("_SkyTint", {0.02f, 0.03f, 0.08f, 1});
    m->SetColor("_HorizonColor", {0.08f, 0.10f, 0.18f, 1});
    m->SetColor("_GroundColor", {0.03f, 0.03f, 0.04f, 1});
    m->SetFloat("_SunSize", 0.02f);
    m->SetFloat("_Stars", 1.0f);
    return m;
}

}  // namespace rl
