/*
 * Declares a box-shaped collider set by two fields in the object's local frame; the methods that
 * take a scale apply it to them.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace rl {

class BoxCollider : public Collider {
    RL_COMPONENT(BoxCollider)
public:
    Vector3 center{};
    // Full edge lengths before scaling, not half extents.
    Vector3 size{1, 1, 1};

    static void Describe(FieldTable<BoxCollider>& f);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const override;
    size_t ShapeSignature() const override;
    float Volume(const Vector3& scale) const override;
    Vector3 UnitInertia(const Vector3& scale) const override;
    bool Contains(const Vector3& worldPoint) const override;
    Vector3 ClosestPoint(const Vector3& worldPoint) const override;
};

}  // namespace rl
