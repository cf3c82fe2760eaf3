#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// The tail lamp: while the hub's brake is on, the lamp light is bright, the glow plane shows and the
// lamp's material slot carries the "on" material; the slot is swapped only when braking changes.
class Brakelight : public rl::Component {
    RL_COMPONENT(Brakelight)
public:
    // Brake values at or below this are a resting foot, not braking.
    static constexpr float kThreshold = 0.1f;

    rl::Ref<rl::SceneObject> brakePlane;
    rl::Ref<rl::MeshRenderer> brakesRenderer;
    int brakesMaterialIndex = 0;
    std::shared_ptr<rl::Material> brakesOnMaterial;
    std::shared_ptr<rl::Material> brakesOffMaterial;
    rl::Ref<rl::Light> brakelight;
    rl::Ref<controlHub> myVehicle;
    bool prevBrakes = false;

    static void Describe(rl::FieldTable<Brakelight>& f);

    void OnEnable() override;
    void OnUpdate() override;
};

}  // namespace Pelotan
