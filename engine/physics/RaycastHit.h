/*
 * Carries one ray hit from a query to its caller: where, how far and what was struck.
 */
#pragma once
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"

namespace rl {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<SceneObject> object;  // the collider's object
};

}  // namespace rl
