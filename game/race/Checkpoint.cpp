/*
 * Registers a checkpoint's kind and time bonus under their field names.
 */
#include "game/race/Checkpoint.h"

namespace Pelotan {

void Checkpoint::Describe(rl::FieldTable<Checkpoint>& f) {
    f.Add("checkpointType", &Checkpoint::checkpointType).Add("timeToAdd", &Checkpoint::timeToAdd);
}

}  // namespace Pelotan
