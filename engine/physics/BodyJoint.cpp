/*
 * Registers a joint's settings by name and ties its time in the physics world to being enabled or
 * disabled.
 */
#include "engine/physics/BodyJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BodyJointState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rl {

BodyJoint::BodyJoint() : state_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State type to delete it, and the header only
// declares it.
BodyJoint::~BodyJoint() = default;

void BodyJoint::Describe(FieldTable<BodyJoint>& f) {
    f.Add("connectedBody", &BodyJoint::connectedBody)
        .Add("kind", &BodyJoint::kind)
        .Add("anchor", &BodyJoint::anchor)
        .Add("axis", &BodyJoint::axis)
        .Add("swingLimit1", &BodyJoint::swingLimit1)
        .Add("swingLimit2", &BodyJoint::swingLimit2)
        .Add("twistLimit", &BodyJoint::twistLimit)
        .Add("lowerLimit", &BodyJoint::lowerLimit)
        .Add("upperLimit", &BodyJoint::upperLimit)
        .Add("solverIterations", &BodyJoint::solverIterations);
}

void BodyJoint::OnEnable() { PhysicsWorld::For(GetWorld()).AddJoint(*this); }

void BodyJoint::OnDisable() {
    // Uses the world recorded in the state; a null one means there is nothing to leave.
    if (state_->world) state_->world->RemoveJoint(*this);
}

}  // namespace rl
