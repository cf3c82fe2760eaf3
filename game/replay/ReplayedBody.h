#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace rl {
class Rigidbody;
class SceneObject;
}

namespace Pelotan {

class controlHub;

// Posing a replayed bike, shared by the race replay and the time-trial ghost.
namespace ReplayedBody {

// Puts the body at a recorded pose with the recorded velocities. Kinematic at every speed: the
// replayed body must be exactly where it was, not pushed by gravity, contacts or the bike's own
// forces between steps. A physics move at normal speed keeps the drawn motion smooth; other
// speeds jump.
void Pose(rl::Rigidbody& rigid, const rl::Vector3& Pos, const rl::Quaternion& Rot, const rl::Vector3& Vel, const rl::Vector3& aVel,
          bool normalSpeed);

// The recorded rider inputs into the bike's hub, so its wheels, rider and lights follow them.
void FeedInputs(controlHub& hub, float Throttle, float Brake, float Steer, bool Stoppie, bool Wheelie);

// The recorded gear and engine speed onto the bike's hub and gearbox (gear from 1).
void PlayEngine(rl::SceneObject& bike, int gear, float rpm);

}  // namespace ReplayedBody
}  // namespace Pelotan
