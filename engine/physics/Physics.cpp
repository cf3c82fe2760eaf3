/*
 * Gives static access to the physics of the current world. Queries use the current PhysicsWorld
 * and report no hit or an empty list when there is none. Settings go through CurrentOrMade
 * instead, which starts from the current World, so they depend on a World and not on a
 * PhysicsWorld already being current.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace rl {

namespace {
PhysicsWorld* Current() { return PhysicsWorld::Current(); }
// Null only when there is no current World, so every caller tests the result.
PhysicsWorld* CurrentOrMade() {
    World* w = World::Current();
    return w ? &PhysicsWorld::For(*w) : nullptr;
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Current();
    // Without a physics world the call stops here and hit keeps what the caller had in it, so read
    // it only after a true result.
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    // Passing hit as the third argument selects the overload above; its details are then dropped.
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::RaycastOutside(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                             float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Current();
    return w && w->RaycastOutside(skipped, origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::RaycastStatic(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                            float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Current();
    return w && w->RaycastStatic(skipped, origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Current();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Current();
    return w && w->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Current();
    return w ? w->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The layer table stores which pairs collide while callers say which to ignore, hence the
    // negation: ignore = true stores false. Without a World the call has no effect.
    if (PhysicsWorld* w = CurrentOrMade()) w->Layers().SetCollides(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = CurrentOrMade();
    // Without a World no pair counts as ignored.
    return w ? !w->Layers().Collides(layer1, layer2) : false;
}

Vector3 Physics::Gravity() {
    PhysicsWorld* w = CurrentOrMade();
    // The fallback is only read, never stored: a SetGravity call made without a World is lost, and
    // this still returns -9.81 on y.
    return w ? w->gravity : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* w = CurrentOrMade()) w->gravity = g;
}

bool Physics::QueriesHitTriggers() {
    PhysicsWorld* w = CurrentOrMade();
    // The same rule holds here: true is the answer without a World, whatever was set.
    return w ? w->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = CurrentOrMade()) w->queriesHitTriggers = hit;
}

}  // namespace rl
