#pragma once
#include "engine/core/Component.h"

namespace Pelotan {

// Marks the parent of the checkpoint trigger volumes; no data of its own.
class CheckpointContainer : public rl::Component {
    RL_COMPONENT(CheckpointContainer)
};

}  // namespace Pelotan
