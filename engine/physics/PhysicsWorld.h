#pragma once
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/Physics.h"

namespace rl {

class Collider;
class Rigidbody;
class WheelCollider;
class BodyJoint;
struct BulletScene;

// The physics of one World: a Bullet world stepped at the World's fixed step, the bodies, colliders
// and wheels of that World's active objects, contact and trigger events, and ray queries. Made on
// first use by PhysicsWorld::For and owned by the World as a service, so it dies with the scene.
class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The world's physics, made and added as a service when missing.
    static PhysicsWorld& For(World& world);
    // The physics of World::Current(), or nullptr.
    static PhysicsWorld* Current();

    World& GetWorld() const { return world_; }
    Vector3 gravity{0, -9.81f, 0};
    // Seconds a body that may rest (Rigidbody::restSpeed) and its group stay slow before they rest.
    static constexpr float kRestAfter = 0.5f;
    bool queriesHitTriggers = true;
    CollisionMatrix& Layers() { return matrix_; }
    const CollisionMatrix& Layers() const { return matrix_; }

    // ---- queries (see Physics) --------------------------------------------------------------
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction triggers);
    bool RaycastOutside(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
    bool RaycastStatic(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                       float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       uint32_t layerMask, QueryTriggerInteraction triggers);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                    uint32_t layerMask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                         QueryTriggerInteraction triggers);

    // ---- frame hooks ------------------------------------------------------------------------
    void BeforePhysicsSteps(World&) override;
    void PhysicsStep(World&, float dt) override;
    void AfterPhysicsSteps(World&) override;

    // ---- registration (components call these from their enable / disable hooks) -------------
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    void AddJoint(BodyJoint& joint);
    void RemoveJoint(BodyJoint& joint);
    // Brings Bullet up to date with the scene (poses written by code, attachments, shapes, layers).
    void Sync();
    // Queries see the scene as of the last step, plus colliders added or removed since.
    void SyncForQueries();
    // Recomputes what depends on a body's centre of mass (inertia, child shape frames) now.
    void MassChanged(Rigidbody& body);
    // Puts a body's Bullet pose and object transform at its state pose, forgetting interpolation.
    void TeleportBody(Rigidbody& body);

    size_t BodyCount() const;
    size_t ColliderCount() const;

private:
    // The nearest hit outside `skipped`'s hierarchy; with staticOnly, colliders of bodies are passed over.
    bool NearestOutside(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers, bool staticOnly);
    void SyncJoints();
    void DropConstraint(BodyJoint& joint);

    World& world_;
    CollisionMatrix matrix_;
    std::unique_ptr<BulletScene> scene_;
};

}  // namespace rl
