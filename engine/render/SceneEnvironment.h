#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"

namespace rl {

// Scene-authored lighting environment: applied to the world's render settings when enabled, so a
// scene file can say what its sky, ambient light and fog are.
class SceneEnvironment : public Component {
    RL_COMPONENT(SceneEnvironment)
public:
    Color ambientLight{0.42f, 0.45f, 0.52f, 1};
    float ambientIntensity = 1;
    bool nightSky = false;
    bool fog = true;
    Color fogColor{0.70f, 0.77f, 0.85f, 1};
    float fogDensity = 0.0025f;
    // A cloud image (alpha = cover) under the assets root for the day sky; empty: a clear sky.
    std::string clouds;
    float cloudCover = 0.8f;

    static void Describe(FieldTable<SceneEnvironment>& f);
    void OnEnable() override;
};

}  // namespace rl
