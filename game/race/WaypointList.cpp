/*
 * Names the circuit reference and the node list for the engine's field table.
 */
#include "game/race/WaypointList.h"

#include "game/race/WaypointCircuit.h"

namespace Pelotan {

void WaypointList::Describe(rl::FieldTable<WaypointList>& f) {
    f.Add("circuit", &WaypointList::circuit).Add("items", &WaypointList::items);
}

}  // namespace Pelotan
