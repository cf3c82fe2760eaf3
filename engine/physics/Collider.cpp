/*
 * Holds what colliders of every shape share: joining and leaving the physics world, finding their
 * body, owning a material and measuring a bounding box. Enabling hands the collider to its world
 * and disabling takes it out; the state's world pointer decides whether AttachedRigidbody uses the
 * stored body or searches the ancestors. GetBounds measures a temporary shape from the subclass's
 * CreateShape, and the default ClosestPoint clamps to that box.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rl {

// The state is made with the collider and lives as long, so State() can dereference it without a
// check.
Collider::Collider() : state_(std::make_unique<ColliderState>()) {}
Collider::~Collider() = default;

PhysicsMaterial& Collider::Material() {
    if (!instancedMaterial_) {
        auto copy = std::make_shared<PhysicsMaterial>(sharedMaterial ? *sharedMaterial : PhysicsMaterial{});
        // A copy of an object whose collider already had its own instance gets a fresh one of the same name.
        static const std::string suffix = " (Instance)";
        // The length test must come first: with a name shorter than the suffix the unsigned
        // subtraction would wrap around.
        if (copy->name.size() < suffix.size() || copy->name.compare(copy->name.size() - suffix.size(), suffix.size(), suffix) != 0)
            copy->name += suffix;
        copy->assetPath.clear();
        sharedMaterial = copy;
        instancedMaterial_ = true;
    }
    if (!sharedMaterial) sharedMaterial = std::make_shared<PhysicsMaterial>();  // cleared after instancing
    return *sharedMaterial;
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (state_->world) return state_->body;
    // Not simulated: the body it would belong to.
    for (Transform* t = &GetTransform(); t; t = t->Parent())
        if (Rigidbody* rb = t->Object().GetComponent<Rigidbody>(); rb && rb->Enabled()) return rb;
    return nullptr;
}

Bounds Collider::GetBounds() const {
    Vector3 offset;
    Quaternion offsetRotation;
    Transform& t = GetTransform();
    std::unique_ptr<btCollisionShape> shape = CreateShape(t.LossyScale(), offset, offsetRotation);
    if (!shape) return Bounds{t.Position(), {}};
    // CreateShape has already scaled the offset, so only rotation and position are added;
    // TransformPoint would scale it a second time.
    Vector3 pos = t.Position() + t.Rotation() * offset;
    btVector3 mn, mx;
    shape->getAabb(ToBt(pos, t.Rotation() * offsetRotation), mn, mx);
    return Bounds::FromMinMax(FromBt(mn), FromBt(mx));
}

Vector3 Collider::ClosestPoint(const Vector3& worldPoint) const {
    Bounds b = GetBounds();
    Vector3 mn = b.Min(), mx = b.Max();
    return {std::clamp(worldPoint.x, mn.x, mx.x), std::clamp(worldPoint.y, mn.y, mx.y), std::clamp(worldPoint.z, mn.z, mx.z)};
}

void Collider::OnEnable() { PhysicsWorld::For(GetWorld()).AddCollider(*this); }

void Collider::OnDisable() {
    if (state_->world) state_->world->RemoveCollider(*this);
}

}  // namespace rl
