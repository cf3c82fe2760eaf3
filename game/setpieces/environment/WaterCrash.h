#pragma once
#include "engine/core/Component.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// On the bike: a bike that touches a "WaterCrash" volume is put back on the road half a second later.
class WaterCrash : public rl::Component {
    RL_COMPONENT(WaterCrash)
public:
    rl::Ref<controlHub> myVehicle;

    static void Describe(rl::FieldTable<WaterCrash>& f);
    void OnFirstFrame() override;
    void OnTriggerEnter(rl::Collider& other) override;
    void OnTriggerExit(rl::Collider& other) override;
};

}  // namespace Pelotan
