#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"

namespace Pelotan {

// Layout aid on the route parent: keeps the nodes numbered "000", "001", ... in order and sets
// them down on the ground. Takes no part in a race.
class PathCreator : public rl::Component {
    RL_COMPONENT(PathCreator)
public:
    std::vector<rl::Ref<rl::SceneObject>> nodes;  // the parent first, then its descendants
    rl::Color pathColor{1, 1, 1, 0.2f};
    rl::Color nodeColor = rl::Color::Yellow();
    bool layoutMode = false;

    static void Describe(rl::FieldTable<PathCreator>& f);

    // Collects the parent and its descendants (depth-first) and renames every node but the parent
    // with its running index in three digits.
    void CollectNodes();
    // Casts 500 units along the parent's down axis from every node but the first entry; a hit on a
    // ground or water layer sets the node's height to that of the hit object's origin.
    void AlignToGround();
    void DeleteLastNode();
};

}  // namespace Pelotan
