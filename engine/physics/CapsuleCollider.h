#pragma once
#include "engine/physics/Collider.h"

namespace rl {

// height is the full length including both caps; direction is the axis: 0 = X, 1 = Y, 2 = Z.
class CapsuleCollider : public Collider {
    RL_COMPONENT(CapsuleCollider)
public:
    Vector3 center{};
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    static void Describe(FieldTable<CapsuleCollider>& f);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const override;
    size_t ShapeSignature() const override;
    float Volume(const Vector3& scale) const override;
    Vector3 UnitInertia(const Vector3& scale) const override;
    bool Contains(const Vector3& worldPoint) const override;
    Vector3 ClosestPoint(const Vector3& worldPoint) const override;
};

}  // namespace rl
