#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace rl {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;          // from the other collider towards this one
    float separation = 0;    // negative when penetrating
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What a receiver learns about a contact: the other side and how hard they met.
struct Collision {
    Ref<Collider> collider;        // the other collider
    Ref<Rigidbody> rigidbody;      // the other collider's body, if any
    Ref<SceneObject> sceneObject;  // the other body's object, else the other collider's object
    Vector3 relativeVelocity;      // this body's velocity minus the other's, before the contact
    std::vector<ContactPoint> contacts;
};

}  // namespace rl
