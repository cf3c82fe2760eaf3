#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/TaggedObject.h"
#include "engine/core/Field.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// A police-style light bar flashing red and blue every 0.2 s, and a warning lamp that turns red
// while the player's engine runs above 12000 rpm.
class LedDanger : public rl::Component {
    RL_COMPONENT(LedDanger)
public:
    static constexpr float kWarningRpm = 12000;
    static constexpr float kPhaseSeconds = 0.2f;
    static constexpr float kFlashIntensity = 1.5f;

    std::shared_ptr<rl::Material> ledred1;
    rl::AssetPath ledoff;
    rl::AssetPath ledon;
    rl::Ref<rl::Light> RedLight;
    rl::Ref<rl::Light> BlueLight;
    int Number = 1;

    static void Describe(rl::FieldTable<LedDanger>& f);
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    double phaseStart_ = 0;
    std::shared_ptr<rl::Texture> offTex_, onTex_;
    rl::TaggedObject player_{"Player"};
};

}  // namespace Pelotan
