#pragma once
#include <memory>

#include "engine/core/Enum.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace rl {

class World;

enum class FogMode { Linear, Exponential, ExponentialSquared };
RL_ENUM_NAMES(FogMode, "Linear", "Exponential", "ExponentialSquared")

// The world's lighting environment: ambient light, sky, fog and the sun.
class RenderSettings {
public:
    // The world's settings, made with the defaults (day sky, no fog) on first use.
    static RenderSettings& Of(World& world);

    Color ambientLight{0.42f, 0.45f, 0.52f, 1};
    float ambientIntensity = 1;
    std::shared_ptr<Material> skybox = DaySky();  // none: cameras clearing to sky use their colour
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.70f, 0.77f, 0.85f, 1};
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    // The light that casts shadows and places the sun in the sky; none: the brightest directional light.
    Ref<Light> sun;

    // Fresh sky materials: a clear blue day, and a dark starry night.
    static std::shared_ptr<Material> DaySky();
    static std::shared_ptr<Material> NightSky();
};

}  // namespace rl
