#pragma once
// Building a body's compound shape and mass properties from its solid colliders (engine internal).
#include <cstdint>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"

namespace rl {

class Collider;
class Rigidbody;
struct BulletScene;
struct BodyState;

// Sum of the transform write counters from obj up to (not including) stop.
uint64_t ChainStamp(const SceneObject& obj, const SceneObject* stop = nullptr);
// The frame Bullet simulates a body in: centre of mass and principal axes, relative to its object.
btTransform MassFrame(const BodyState& s);
// Replaces the body's compound with the current solids, then applies mass properties.
void RebuildCompound(BulletScene& scene, Rigidbody& rb);
// Centre of mass, inertia (with rotation freezes), mass and position freezes to Bullet.
void ApplyMass(Rigidbody& rb);

}  // namespace rl
