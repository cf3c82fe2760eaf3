#include "game/ai/OpponentControl.h"

#include "engine/math/Random.h"

namespace Pelotan {

void OpponentControl::Describe(rl::FieldTable<OpponentControl>& f) {
    f.Add("difficulty", &OpponentControl::difficulty)
        .Add("accelerationSensitivity", &OpponentControl::accelerationSensitivity)
        .Add("accelerationWander", &OpponentControl::accelerationWander)
        .Add("brakeSensitivity", &OpponentControl::brakeSensitivity)
        .Add("nitroProbability", &OpponentControl::nitroProbability);
}

void OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
    switch (_difficulty) {
    case AiDifficulty::Custom:
        return;
    case AiDifficulty::Easy:
        accelerationSensitivity = 0.5f;
        brakeSensitivity = 0.5f;
        accelerationWander = rl::Random::Range(0.5f, 0.75f);
        nitroProbability = rl::Random::Range(0.0f, 0.25f);
        break;
    case AiDifficulty::Meduim:
        accelerationSensitivity = 0.8f;
        brakeSensitivity = 0.8f;
        accelerationWander = rl::Random::Range(0.1f, 0.25f);
        nitroProbability = rl::Random::Range(0.25f, 0.75f);
        break;
    case AiDifficulty::Hard:
        accelerationSensitivity = 1;
        brakeSensitivity = 1;
        accelerationWander = 0;
        nitroProbability = rl::Random::Range(0.5f, 1.0f);
        break;
    }
    difficulty = _difficulty;
}

}  // namespace Pelotan
