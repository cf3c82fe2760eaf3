#pragma once
// The Bullet side of one PhysicsWorld (engine internal).
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/ContactEvents.h"
#include "engine/physics/RayWalk.h"
#include "engine/physics/RaycastHit.h"

namespace rl {

class Collider;
class PhysicsWorld;
class Rigidbody;
class WheelCollider;
class BodyJoint;

// Broad-phase test: layer matrix, bodies never meet their own shapes, triggers need a body on one
// side, solid contact needs a dynamic body on one side.
struct LayerFilter : btOverlapFilterCallback {
    PhysicsWorld* owner = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// The dynamics world, telling the ray walk when objects come or go.
struct WalkedWorld : btDiscreteDynamicsWorld {
    RayWalk& walk;
    WalkedWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c, RayWalk& w)
        : btDiscreteDynamicsWorld(d, b, s, c), walk(w) {}
    void addCollisionObject(btCollisionObject* o, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override {
        walk.Invalidate();
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    }
    void removeCollisionObject(btCollisionObject* o) override {
        walk.Invalidate();
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }
    void addRigidBody(btRigidBody* b) override {
        walk.Invalidate();
        btDiscreteDynamicsWorld::addRigidBody(b);
    }
    void addRigidBody(btRigidBody* b, int group, int mask) override {
        walk.Invalidate();
        btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
    }
    void removeRigidBody(btRigidBody* b) override {
        walk.Invalidate();
        btDiscreteDynamicsWorld::removeRigidBody(b);
    }
};

struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    RayWalk walk;  // cleared by every object added or removed and every still collider moved
    WalkedWorld world{&dispatcher, &broadphase, &solver, &config, walk};
    LayerFilter filter;
    ContactEvents events;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<WheelCollider*> wheels;
    std::vector<BodyJoint*> joints;
    bool topologyDirty = true;
    uint64_t matrixRevision = 0;
};

// What a Bullet object or one of its compound children stands for.
Collider* ColliderOf(const btCollisionObject* object, int childIndex);
Rigidbody* BodyOf(const btCollisionObject* object);

// Nearest accepted hit along a segment (engine queries and wheel probes).
class Transform;

struct RayFilter {
    uint32_t layerMask = 0xFFFFFFFFu;
    bool hitTriggers = true;
    bool skipContaining = true;
    const btCollisionObject* ignore = nullptr;
    const Transform* skipped = nullptr;  // colliders in this hierarchy are passed over
    bool staticOnly = false;             // colliders of rigidbodies are passed over
};
bool CastRay(BulletScene& scene, const Vector3& origin, const Vector3& direction, float length, const RayFilter& filter,
             RaycastHit& hit);
// Nearest still collider (no body, no trigger) of the given layers along a segment.
bool CastStill(BulletScene& scene, const Vector3& origin, const Vector3& direction, float length, uint32_t layerMask,
               RaycastHit& hit);

}  // namespace rl
