#pragma once
// Continuous collision for compound bodies (engine internal).

namespace rl {

class PhysicsWorld;
struct BulletScene;

// Bullet sweeps only bodies of one convex shape, and every body of ours is a compound, so a
// Rigidbody's continuousCollision is kept here, after each simulation step: the centre of every
// solid of such a body that moved more than half its own size in the step is followed from where it
// was to where it is against the still colliders its layer meets. Where a centre would cross a
// surface, the body goes back along its step to just before (velocity kept): the next step's
// contacts then push it out on the side it came from, instead of through a thin road.
void KeepSweptBodiesOutside(PhysicsWorld& world, BulletScene& scene, float dt);

}  // namespace rl
