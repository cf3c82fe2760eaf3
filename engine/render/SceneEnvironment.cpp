/*
 * Copies the component's sky, ambient and fog values into its world's RenderSettings when it is
 * enabled, then tries to put a cloud image on the day sky. The fields are read just then, so a
 * later edit shows after the next OnEnable, and of several components the last one enabled wins.
 */
#include "engine/render/SceneEnvironment.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"

namespace rl {

void SceneEnvironment::Describe(FieldTable<SceneEnvironment>& f) {
    f.Add("ambientLight", &SceneEnvironment::ambientLight)
        .Add("ambientIntensity", &SceneEnvironment::ambientIntensity)
        .Add("nightSky", &SceneEnvironment::nightSky)
        .Add("fog", &SceneEnvironment::fog)
        .Add("fogColor", &SceneEnvironment::fogColor)
        .Add("fogDensity", &SceneEnvironment::fogDensity)
        .Add("clouds", &SceneEnvironment::clouds)
        .Add("cloudCover", &SceneEnvironment::cloudCover);
}

void SceneEnvironment::OnEnable() {
    RenderSettings& s = RenderSettings::Of(GetWorld());
    s.ambientLight = ambientLight;
    s.ambientIntensity = ambientIntensity;
    s.skybox = nightSky ? RenderSettings::NightSky() : RenderSettings::DaySky();
    s.fog = fog;
    s.fogColor = fogColor;
    s.fogDensity = fogDensity;
    if (nightSky || clouds.empty() || !s.skybox) return;
    auto file = Resources::ResolveAsset(clouds);
    auto tex = file ? Texture::Load(file->string()) : nullptr;
    if (!tex) {
        Log::Warning(Str("SceneEnvironment: no cloud image \"", clouds, "\"; the sky stays clear"));
        return;
    }
    // The sky shader's cloud coordinates run past 1 near the horizon (about 1.4 at height 0.05),
    // so the image has to tile.
    tex->wrap = WrapMode::Repeat;
    s.skybox->SetTexture("_CloudTex", tex);
    s.skybox->SetFloat("_Clouds", cloudCover);
}

}  // namespace rl
