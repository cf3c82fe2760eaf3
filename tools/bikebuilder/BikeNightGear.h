#pragma once

namespace rl {
class SceneObject;
class World;
}  // namespace rl

namespace bikebuilder {

// The headlight's beam (a spot light on the road ahead, off until night or a tunnel), the tunnel
// echo (a reverb zone the tunnels switch on) and the components that switch them and take the bike
// out of the water. `front` is the object the lamp is fixed to; wheelbase places it at the nose.
void AddNightGear(rl::World& world, rl::SceneObject& root, rl::SceneObject& front, float wheelbase);

}  // namespace bikebuilder
