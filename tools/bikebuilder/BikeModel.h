#pragma once
#include <string>

#include "engine/core/Field.h"

namespace rl {
class SceneObject;
class World;
}  // namespace rl

namespace bikebuilder {

// Builds one bike from its description: the model (wheels, fork, swing arm, frame, tank, seat,
// fairing, bars, exhaust, lamps, rider), the rigid body, wheel colliders, control hub and bike
// physics with the description's tuning. Returns the root, or nullptr with error set.
rl::SceneObject* BuildBike(rl::World& world, const rl::Json& description, std::string& error);

}  // namespace bikebuilder
