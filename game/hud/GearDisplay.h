#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// Marks a gear read-out in a scene; the gear itself is written by the speedometers.
class GearDisplay : public rl::Component {
    RL_COMPONENT(GearDisplay)
};

}  // namespace Pelotan
