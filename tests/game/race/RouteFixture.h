#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Vector3.h"
#include "game/race/WaypointCircuit.h"

namespace Pelotan::test {

// A route parent carrying a circuit over the given node positions, named "000", "001", ...
// The nodes are listed before the circuit's creation call so it caches them.
inline WaypointCircuit* MakeCircuit(rl::World& w, const std::vector<rl::Vector3>& nodes,
                                    const std::string& name = "Route") {
    w.HoldLifecycle();
    rl::SceneObject* route = w.CreateObject(name);
    auto* circuit = route->AddComponent<WaypointCircuit>();
    for (size_t k = 0; k < nodes.size(); ++k) {
        std::string n = std::to_string(k);
        rl::SceneObject* node = w.CreateObject(std::string(3 - std::min<size_t>(3, n.size()), '0') + n, &route->transform);
        node->transform.SetPosition(nodes[k]);
        circuit->waypointList.items.emplace_back(node);
    }
    w.ReleaseLifecycle();
    w.Adopt(*route);
    return circuit;
}

}  // namespace Pelotan::test
