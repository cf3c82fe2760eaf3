#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// A small mover: tipped nose-up by more than 15 degrees it rises along its own up at 5 units a
// second, otherwise it drives along its own forward at 10.
class Ragdoll : public rl::Component {
    RL_COMPONENT(Ragdoll)
public:
    void OnUpdate() override;
};

}  // namespace Pelotan
