#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/vehicle/controlHub.h"

namespace Pelotan {


// A fixed key map that writes the hub of the "gameScenario" object directly, without the player
// control: throttle axis, lean (mass shift), rear brake, restart and stoppie keys.
class keyboardControls : public rl::Component {
    RL_COMPONENT(keyboardControls)
public:
    rl::Ref<rl::SceneObject> ctrlHub;
    rl::Ref<controlHub> outsideControls;

    static void Describe(rl::FieldTable<keyboardControls>& f);

    void OnFirstFrame() override;
    void OnUpdate() override;
};

}  // namespace Pelotan
