#pragma once

namespace rl {
class SceneObject;
class World;
}  // namespace rl

namespace bikebuilder {

// The dashboard in front of the tank viewpoint: an engine-speed dial with its needle and shift
// light, and the speed, gear and engine speed as text, driven by the bike's own hub. Nothing is
// added to a bike without a "TankView" viewpoint.
void AddDash(rl::World& world, rl::SceneObject& bike);

}  // namespace bikebuilder
