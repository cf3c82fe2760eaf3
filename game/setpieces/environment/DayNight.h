#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace Pelotan {

// The scene's sky, sun and ambient light for the stored time of day: by day the sun and the day
// sky; by night the sun goes out, the moon (if the scene has one) lights the road dimly, the sky is
// the starry one and the ambient light and fog turn dark.
class DayNight : public rl::Component {
    RL_COMPONENT(DayNight)
public:
    std::string time;
    rl::Ref<rl::SceneObject> directionLight;
    // None: the sky the scene already shows by day, the engine's starry sky by night.
    std::shared_ptr<rl::Material> skyMatDay;
    std::shared_ptr<rl::Material> skyMatNight;
    // Scene tuning of the white and grey ambient light, the moon and the night's fog.
    float dayAmbientIntensity = 1;
    float nightAmbientIntensity = 1;
    rl::Ref<rl::SceneObject> moonLight;
    // Shown only at night: the street lamps' and the lighthouse's light, the beam.
    std::vector<rl::Ref<rl::SceneObject>> nightOnly;
    rl::Color nightFogColor{0.03f, 0.04f, 0.07f, 1};

    static void Describe(rl::FieldTable<DayNight>& f);
    void OnEnable() override;
};

}  // namespace Pelotan
