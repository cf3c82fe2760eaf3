#pragma once

namespace rl {
class World;
}

namespace trackbuilder {

struct TrackDescription;
struct TrackGeometry;

// The time of day and the lit dressing in the scene: DayNight with the sun and a moon, night
// materials on the buildings and lamp heads, the street lamps' lights, the road block with its
// zones and light bar, the lighthouse. Runs after the track's meshes and its environment exist.
void DressEnvironment(rl::World& world, const TrackDescription& d, const TrackGeometry& g);

}  // namespace trackbuilder
