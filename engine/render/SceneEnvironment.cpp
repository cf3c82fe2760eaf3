#include "engine/render/SceneEnvironment.h"

namespace rl {

void SceneEnvironment::Describe(FieldTable<SceneEnvironment>& f) {
    f.Add("ambientLight", &SceneEnvironment::ambientLight)
        .Add("ambientIntensity", &SceneEnvironment::ambientIntensity)
        .Add("nightSky", &SceneEnvironment::nightSky)
        .Add("fog", &SceneEnvironment::fog)
        .Add("fogColor", &SceneEnvironment::fogColor)
        .Add("fogDensity", &SceneEnvironment::fogDensity);
}

void SceneEnvironment::OnEnable() {
    RenderSettings& s = RenderSettings::Of(GetWorld());
    s.ambientLight = ambientLight;
    s.ambientIntensity = ambientIntensity;
    s.skybox = nightSky ? RenderSettings::NightSky() : RenderSettings::DaySky();
    s.fog = fog;
    s.fogColor = fogColor;
    s.fogDensity = fogDensity;
}

}  // namespace rl
