#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class btTypedConstraint;

namespace rl {

class Rigidbody;

enum class BodyJointKind { Cone, Hinge };
RL_ENUM_NAMES(BodyJointKind, "Cone", "Hinge")

// Joins the Rigidbody on this object to connectedBody at anchor (this object's local space).
// Cone: the bodies swing up to swingLimit1 / swingLimit2 degrees around axis and twist up to
// twistLimit about it. Hinge: they turn about axis between lowerLimit and upperLimit degrees.
// The joint holds the bodies as they are placed when it first takes effect; the two never collide.
class BodyJoint : public Component {
    RL_COMPONENT(BodyJoint)
public:
    BodyJoint();
    ~BodyJoint() override;

    Ref<Rigidbody> connectedBody;
    BodyJointKind kind = BodyJointKind::Cone;
    Vector3 anchor;
    Vector3 axis{0, 1, 0};
    float swingLimit1 = 30;
    float swingLimit2 = 30;
    float twistLimit = 20;
    float lowerLimit = -90;
    float upperLimit = 0;
    // Solver passes this joint gets per step; 0 takes the world's (10). A ragdoll's loose limbs
    // look the same with a few, and each pass costs every joint of every thrown rider.
    int solverIterations = 0;

    static void Describe(FieldTable<BodyJoint>& f);

    void OnEnable() override;
    void OnDisable() override;

    // Engine side (PhysicsWorld).
    struct State;
    State& GetState() const { return *state_; }

private:
    std::unique_ptr<State> state_;
};

}  // namespace rl
