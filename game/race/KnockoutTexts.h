#pragma once
#include <string>

#include "game/race/RaceType.h"

namespace Pelotan {

// What the player and the race messages are told when a racer leaves the race, by race type.
struct KnockoutTexts {
    std::string failTitle;
    std::string failReason;
    std::string messageSuffix;

    static KnockoutTexts For(RaceType type) {
        switch (type) {
        case RaceType::Elimination:
            return {"ELIMINATED", "You were eliminated from the race.", " eliminated."};
        case RaceType::LapKnockout:
            return {"KNOCKED OUT", "You were knocked out of the race.", " knocked out."};
        default:
            return {"TIMED OUT", "You ran out of time.", " timed out."};
        }
    }
};

}  // namespace Pelotan
