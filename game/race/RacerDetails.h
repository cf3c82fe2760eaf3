#pragma once
#include <string>

#include "engine/core/Field.h"

namespace Pelotan {

// What the grid, the name tags and the results show of a racer.
struct RacerDetails {
    std::string racerName;
    std::string vehicleName;

    static void Describe(rl::FieldTable<RacerDetails>& f);
};

}  // namespace Pelotan
