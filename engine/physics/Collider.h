#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsMaterial.h"

class btCollisionShape;

namespace rl {

class Rigidbody;
struct ColliderState;

// Base of every solid or trigger shape. A collider belongs to the nearest enabled Rigidbody on its
// object or its ancestors; without one it is static. It uses its own object's layer.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    // The shared material (may be empty: no material).
    std::shared_ptr<PhysicsMaterial> sharedMaterial;

    // This collider's own material, made on first access as a copy of the shared one (or of the
    // default material) named "<name> (Instance)"; from then on it is also the shared material.
    PhysicsMaterial& Material();

    Rigidbody* AttachedRigidbody() const;
    // World-space bounding box (computed from the object's pose when not simulated).
    Bounds GetBounds() const;
    // Nearest point of the collider's surface or inside to a world point (exact for box, sphere and
    // capsule; the bounding box for meshes and terrain).
    virtual Vector3 ClosestPoint(const Vector3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    // ---- engine side ------------------------------------------------------------------------
    // The shape in the collider object's own frame, with the given world scale applied; offset is the
    // shape's pose in that frame.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const = 0;
    // A number that changes whenever a field that shapes the collider changes.
    virtual size_t ShapeSignature() const = 0;
    // Volume with the given world scale (mass is shared by volume), and the inertia of that volume
    // with unit density about its own centre, in the shape frame.
    virtual float Volume(const Vector3& scale) const = 0;
    virtual Vector3 UnitInertia(const Vector3& scale) const = 0;
    // Only box, sphere and capsule may move with a body.
    virtual bool CanBeDynamic() const { return true; }
    // For ray casts: whether a world point lies inside the solid (never for meshes and terrain).
    virtual bool Contains(const Vector3&) const { return false; }
    ColliderState& State() const { return *state_; }

private:
    std::unique_ptr<ColliderState> state_;
    bool instancedMaterial_ = false;
};

}  // namespace rl
