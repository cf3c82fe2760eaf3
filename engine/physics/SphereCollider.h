/*
 * Declares a sphere collider whose centre and radius are object-local, with the scale either
 * passed in or read from the transform.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace rl {

// Scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
    RL_COMPONENT(SphereCollider)
public:
    Vector3 center{};
    float radius = 0.5f;

    static void Describe(FieldTable<SphereCollider>& f);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const override;
    // Covers the centre and radius; scale, trigger flag and material do not enter it.
    size_t ShapeSignature() const override;
    float Volume(const Vector3& scale) const override;
    Vector3 UnitInertia(const Vector3& scale) const override;
    bool Contains(const Vector3& worldPoint) const override;
    Vector3 ClosestPoint(const Vector3& worldPoint) const override;
};

}  // namespace rl
