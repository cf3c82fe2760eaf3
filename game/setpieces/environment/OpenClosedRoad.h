#pragma once
#include "engine/core/Component.h"
#include "engine/core/TaggedObject.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {

// Road blocks: shown once the player leaves a "CLOSEDROAD" zone, hidden again after "OPENROAD".
class OpenClosedRoad : public rl::Component {
    RL_COMPONENT(OpenClosedRoad)
public:
    rl::Ref<controlHub> myVehicle;
    rl::Ref<rl::SceneObject> blockObject1;
    rl::Ref<rl::SceneObject> blockObject2;
    rl::Ref<rl::SceneObject> blockObject3;
    rl::Ref<rl::SceneObject> blockObject4;

    static void Describe(rl::FieldTable<OpenClosedRoad>& f);
    void OnUpdate() override;

private:
    void ShowBlocks(bool on);
    rl::TaggedObject player_{"Player"};
};

}  // namespace Pelotan
