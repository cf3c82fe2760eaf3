/*
 * Registers a racer's two display names in the engine's field table.
 */
#include "game/race/RacerDetails.h"

namespace Pelotan {

void RacerDetails::Describe(rl::FieldTable<RacerDetails>& f) {
    f.Add("racerName", &RacerDetails::racerName).Add("vehicleName", &RacerDetails::vehicleName);
}

}  // namespace Pelotan
