#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace Pelotan {

// A showcase camera circling the player's bike slowly, on unscaled time (it turns while paused).
class OrbitAroundCamera : public rl::Component {
    RL_COMPONENT(OrbitAroundCamera)
public:
    rl::Ref<rl::SceneObject> target;
    float distance = 7;
    float height = 1;
    float rotateSpeed = 5;  // degrees per second
    float x = 0;            // current orbit angle, degrees

    static void Describe(rl::FieldTable<OrbitAroundCamera>& f);

    void OnUpdate() override;
    void OnLateUpdate() override;
};

}  // namespace Pelotan
