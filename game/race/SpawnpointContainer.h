#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"

namespace Pelotan {

// Marks the parent of the grid slots. The race collects the slots from the container's descendants;
// the list and colour only help while editing a track.
class SpawnpointContainer : public rl::Component {
    RL_COMPONENT(SpawnpointContainer)
public:
    std::vector<rl::Ref<rl::SceneObject>> spawnpoints;
    rl::Color spawnpointColor{1, 0, 0, 0.5f};

    static void Describe(rl::FieldTable<SpawnpointContainer>& f) {
        f.Add("spawnpoints", &SpawnpointContainer::spawnpoints).Add("spawnpointColor", &SpawnpointContainer::spawnpointColor);
    }
};

}  // namespace Pelotan
