#include "tools/bikebuilder/BikeNightGear.h"

#include "engine/audio/AudioReverbZone.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "game/setpieces/environment/NightTunel.h"
#include "game/setpieces/environment/WaterCrash.h"

namespace bikebuilder {

void AddNightGear(rl::World& world, rl::SceneObject& root, rl::SceneObject& front, float wheelbase) {
    // Just ahead of the lamp, tipped down so the pool of light lies on the road 10-40 m ahead.
    rl::SceneObject* beam = world.CreateObject("HeadlightBeam", &front.transform);
    beam->transform.SetLocalPosition({0, 0.75f, wheelbase * 0.5f + 0.15f});
    beam->transform.SetLocalRotation(rl::Quaternion::Euler(4, 0, 0));
    auto* light = beam->AddComponent<rl::Light>();
    light->type = rl::LightType::Spot;
    light->color = {1.0f, 0.95f, 0.82f, 1};
    light->intensity = 24;
    light->range = 70;
    light->spotAngle = 56;
    beam->SetActive(false);

    rl::SceneObject* echo = world.CreateObject("TunnelEcho", &root.transform);
    auto* zone = echo->AddComponent<rl::AudioReverbZone>();
    zone->preset = rl::ReverbPreset::StoneCorridor;
    // The chase camera's listener stays inside it.
    zone->minDistance = 12;
    zone->maxDistance = 18;
    zone->SetEnabled(false);

    auto* tunnel = root.AddComponent<Pelotan::NightTunel>();
    tunnel->headlight = beam;
    tunnel->audio = echo;
    root.AddComponent<Pelotan::WaterCrash>();
}

}  // namespace bikebuilder
