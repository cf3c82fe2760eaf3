#pragma once
// Engine-side bookkeeping the physics world keeps on bodies and colliders (not for game code).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/physics/WheelHit.h"

class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;

namespace rl {

class Collider;
class Rigidbody;
class PhysicsWorld;
class SceneObject;

// What a Bullet collision object stands for (its user index).
enum class BulletObjectKind : int { None = 0, Collider = 1, Body = 2, Query = 3 };

struct BodyState {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> solids;  // compound child index -> collider
    uint32_t layerUnion = 1;        // layers of the solids (broad-phase test)

    Vector3 velocity, angularVelocity;
    Vector3 force, torque;                 // N, N·m, spread over the next step
    Vector3 acceleration, angularAcceleration;
    Vector3 velocityBeforeContacts;

    bool customCenterOfMass = false, customInertia = false;
    Vector3 centerOfMass;                  // object-local
    Vector3 inertia{1, 1, 1};
    Quaternion inertiaRotation;
    float appliedMass = -1;                // mass Bullet currently has
    RigidbodyConstraints appliedConstraints;

    // Simulated pose of the object's origin, and the one before the last step (interpolation).
    Vector3 position, previousPosition;
    Quaternion rotation, previousRotation;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    uint64_t poseStamp = 0;   // transform stamp after our last write
    bool shapesDirty = true;
    bool massDirty = true;
    bool wasKinematic = false;
    bool inWorld = false;
    bool lastFrozenRotation = false;
    bool resting = false;     // left out of the last step (Bullet's island asleep)
};

struct ColliderState {
    PhysicsWorld* world = nullptr;
    Rigidbody* body = nullptr;                   // resolved attachment
    std::unique_ptr<btCollisionShape> shape;     // for statics and triggers; compound children too
    std::unique_ptr<btCollisionObject> object;   // statics and triggers only
    Vector3 offset;                              // shape pose in the collider object's frame
    Quaternion offsetRotation;
    Vector3 relativePosition;                    // shape pose in the body's frame (triggers on bodies)
    Quaternion relativeRotation;
    size_t signature = 0;
    Vector3 scale{1, 1, 1};
    uint64_t fullStamp = ~0ull;
    uint64_t relativeStamp = ~0ull;
    int layer = 0;
    bool trigger = false;
    bool inWorld = false;
    bool reported = false;  // "cannot move" error logged once
};

// What the wheel step keeps between steps; game code reads it through WheelCollider's getters.
struct WheelState {
    float omega = 0;                // spin, rad/s
    float sprungMass = 0;           // the body's mass this wheel carries, from the last split
    bool grounded = false;
    float compression = 0;          // metres of travel used
    bool wasGrounded = false;       // in the step before (the damper needs two compressions)
    float previousCompression = 0;
    float spinAngle = 0;            // degrees, for the world pose
    WheelHit hit;                   // the last ground contact
    // The body the wheel's forces went to, and the objects from the wheel up to it with their
    // component counts: while those hold it is still the body (see StepWheels).
    Ref<Rigidbody> body;
    std::vector<std::pair<const SceneObject*, size_t>> bodyChain;
};

}  // namespace rl
