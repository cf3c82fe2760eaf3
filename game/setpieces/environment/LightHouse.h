#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// The lighthouse's lamp head: turns about its vertical axis at `speed` degrees per second.
class LightHouse : public rl::Component {
    RL_COMPONENT(LightHouse)
public:
    float speed = 0;

    static void Describe(rl::FieldTable<LightHouse>& f);
    void OnUpdate() override;
};

}  // namespace Pelotan
