#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// A marker a scene may carry next to its cameras; it has no fields and does nothing.
class CameraSwitcher : public rl::Component {
    RL_COMPONENT(CameraSwitcher)
};

}  // namespace Pelotan
