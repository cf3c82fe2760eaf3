#pragma once

namespace rl {

class PhysicsWorld;
struct BulletScene;

// Suspension, tyre forces and spin of every wheel for one step; forces go to the bodies' accumulators.
void StepWheels(PhysicsWorld& world, BulletScene& scene, float dt);

}  // namespace rl
