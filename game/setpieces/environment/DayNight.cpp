/*
 * Reads the stored time of day once, when the component is enabled, and switches lights and render
 * settings to match. Anything other than Night counts as day. A later change of the stored time
 * shows only at the next enable.
 */
#include "game/setpieces/environment/DayNight.h"

#include "engine/render/RenderAssets.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "game/setpieces/environment/TimeOfDay.h"

namespace Pelotan {

void DayNight::Describe(rl::FieldTable<DayNight>& f) {
    f.Add("time", &DayNight::time)
        .Add("directionLight", &DayNight::directionLight)
        .Add("skyMatDay", &DayNight::skyMatDay)
        .Add("skyMatNight", &DayNight::skyMatNight)
        .Add("dayAmbientIntensity", &DayNight::dayAmbientIntensity)
        .Add("nightAmbientIntensity", &DayNight::nightAmbientIntensity)
        .Add("moonLight", &DayNight::moonLight)
        .Add("nightOnly", &DayNight::nightOnly)
        .Add("nightFogColor", &DayNight::nightFogColor);
}

void DayNight::OnEnable() {
    const bool night = StoredTimeOfDay() == TimeRaceType::Night;
    // Overwrites whatever value the field held before, so setting it does not choose the time of
    // day.
    time = night ? "Night" : "Day";
    rl::RenderSettings& s = rl::RenderSettings::Of(GetWorld());
    if (rl::SceneObject* sun = directionLight.Get()) sun->SetActive(!night);
    if (rl::SceneObject* moon = moonLight.Get()) moon->SetActive(night);
    for (auto& o : nightOnly)
        if (rl::SceneObject* obj = o.Get()) obj->SetActive(night);
    if (night) {
        s.skybox = skyMatNight ? skyMatNight : rl::RenderSettings::NightSky();
        s.ambientLight = {0.5f, 0.5f, 0.5f, 1};
        s.ambientIntensity = nightAmbientIntensity;
        s.fogColor = nightFogColor;
        // The moon places itself in the sky and casts the shadows while the sun is out.
        s.sun = moonLight ? moonLight->GetComponent<rl::Light>() : nullptr;
    } else {
        // Fog colour and s.sun are not set by day; they keep the values the render settings
        // already have.
        if (skyMatDay) s.skybox = skyMatDay;
        s.ambientLight = rl::Color::White();
        s.ambientIntensity = dayAmbientIntensity;
    }
}

}  // namespace Pelotan
