#pragma once
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/Handle.h"

namespace Pelotan {

// Keeps the overhead minimap camera over the player's bike at a fixed height, and turned with it
// when the scene asks for that.
class MinimapFollowTarget : public rl::Component {
    RL_COMPONENT(MinimapFollowTarget)
public:
    rl::Ref<rl::SceneObject> target;
    float height = 100;
    bool followPosition = false;
    bool followRotation = false;

    static void Describe(rl::FieldTable<MinimapFollowTarget>& f);

    void OnUpdate() override;
    void OnLateUpdate() override;
};

}  // namespace Pelotan
