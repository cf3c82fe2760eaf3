#pragma once
#include <vector>

#include "engine/core/Field.h"
#include "engine/core/Handle.h"
#include "engine/core/Component.h"

namespace Pelotan {

class WaypointCircuit;

// The ordered route nodes of a circuit, as authored in the track scene.
struct WaypointList {
    rl::Ref<WaypointCircuit> circuit;
    std::vector<rl::Ref<rl::SceneObject>> items;

    static void Describe(rl::FieldTable<WaypointList>& f);
};

}  // namespace Pelotan
