#pragma once
// Engine-side bookkeeping of a BodyJoint (not for game code).
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/physics/BodyJoint.h"

namespace rl {

class PhysicsWorld;

struct BodyJoint::State {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    const btRigidBody* bodyA = nullptr;  // the Bullet bodies it was made for
    const btRigidBody* bodyB = nullptr;
    btTransform massA, massB;            // their mass frames then
    bool framesKnown = false;
    btTransform frameA, frameB;          // the joint frame in each object's own space
};

}  // namespace rl
