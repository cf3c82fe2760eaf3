#pragma once
#include "engine/core/Component.h"
#include "game/ai/AiDifficulty.h"

namespace Pelotan {

// The computer racer's driver. For now it carries the difficulty and the tuning the difficulty sets;
// the driving itself joins it with the opponent-driver work.
class OpponentControl : public rl::Component {
    RL_COMPONENT(OpponentControl)
public:
    AiDifficulty difficulty = AiDifficulty::Meduim;
    float accelerationSensitivity = 0.8f;
    float accelerationWander = 0.12f;
    float brakeSensitivity = 1;
    float nitroProbability = 0.5f;

    static void Describe(rl::FieldTable<OpponentControl>& f);

    // Applies the difficulty table (random parts drawn anew each call); Custom changes nothing.
    void SetDifficulty(AiDifficulty _difficulty);
};

}  // namespace Pelotan
