#pragma once
#include "engine/core/Component.h"
#include "engine/render/Light.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// The simpler tail lamp: a light and a glow plane that follow the hub's brake, no material swap.
class BrakeLight2 : public rl::Component {
    RL_COMPONENT(BrakeLight2)
public:
    rl::Ref<rl::SceneObject> brakePlane;
    rl::Ref<rl::Light> brakelight;
    rl::Ref<controlHub> myVehicle;

    static void Describe(rl::FieldTable<BrakeLight2>& f);

    void OnEnable() override;
    void OnUpdate() override;
};

}  // namespace Pelotan
