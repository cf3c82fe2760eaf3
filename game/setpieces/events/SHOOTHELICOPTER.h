#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Pelotan {

class controlHub;

// Over a helipad: for each of the eight helicopter flags raised on the player's hub, in order,
// creates that helicopter set piece here and lowers the flag.
class SHOOTHELICOPTER : public rl::Component {
    RL_COMPONENT(SHOOTHELICOPTER)
public:
    rl::Ref<rl::SceneObject> shootHelicopter1, shootHelicopter2, shootHelicopter3, shootHelicopter4;  // templates
    rl::Ref<rl::SceneObject> shootHelicopter5, shootHelicopter6, shootHelicopter7, shootHelicopter8;
    rl::Ref<controlHub> myVehicle;

    static void Describe(rl::FieldTable<SHOOTHELICOPTER>& f);

    void OnUpdate() override;
};

}  // namespace Pelotan
