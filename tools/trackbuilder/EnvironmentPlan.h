#pragma once
#include <vector>

#include "engine/math/Vector3.h"

namespace trackbuilder {

class CentreLine;
struct TrackDescription;
struct TrackGeometry;

// Where the lit dressing of a track stands: street lamps, the road block with its zones, the
// lighthouse. Positions are world positions; yaw is the road's heading there.
struct EnvironmentPlan {
    struct Spot {
        rl::Vector3 position;
        float yaw = 0;
        rl::Vector3 size{1, 1, 1};
    };
    std::vector<Spot> lampLights;   // under each lamp head, shining down
    std::vector<Spot> roadBlocks;   // four barriers: left and right of a gap, at two gates
    Spot closeZone, openZone;       // the player leaving them shows / hides the blocks
    float roadBlockLap = -1;        // lap fraction of the first gate; < 0: no road block
    std::vector<Spot> lighthouse;   // none, or its foot on the rock
};

// Plans the dressing and adds its static meshes (lamp posts, lamp heads, the lighthouse tower).
void PlanEnvironment(const TrackDescription& d, const CentreLine& line, TrackGeometry& g);

}  // namespace trackbuilder
