#pragma once
#include "engine/core/Component.h"
#include "game/race/CheckpointType.h"

namespace Pelotan {

// Marks a checkpoint trigger volume: a speed trap or a time bonus.
class Checkpoint : public rl::Component {
    RL_COMPONENT(Checkpoint)
public:
    CheckpointType checkpointType = CheckpointType::Speedtrap;
    float timeToAdd = 10;

    static void Describe(rl::FieldTable<Checkpoint>& f);
};

}  // namespace Pelotan
