#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace rl {

class Collider;
class Transform;

// Whether a query reports trigger colliders: the world's setting, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Queries and settings on the physics of the current world (World::Current()). With no current
// world the queries find nothing.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t DefaultRaycastLayers = AllLayers & ~IgnoreRaycastLayer;
    static constexpr float Infinity = 3.4e38f;

    // Nearest hit along the ray. The direction is normalised; maxDistance <= 0 finds nothing;
    // colliders containing the origin are skipped.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Nearest hit along the ray on a collider outside the hierarchy of `skipped` (it and everything
    // under it): what the first hit of RaycastAll outside it would be, found without gathering the
    // rest (a vehicle looking past its own parts).
    static bool RaycastOutside(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                               float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Nearest hit along the ray on a collider without a rigidbody, outside the hierarchy of `skipped`:
    // the first such hit of RaycastAll (the ground under a vehicle, not the vehicles).
    static bool RaycastStatic(const Transform& skipped, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                              float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                                              uint32_t layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; the first collider it touches.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside a sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    static Vector3 Gravity();
    static void SetGravity(const Vector3& g);
    // Whether queries hit triggers by default (true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
};

}  // namespace rl
