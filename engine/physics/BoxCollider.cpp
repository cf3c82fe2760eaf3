/*
 * Turns a centre and size into a Bullet box, its mass properties and its point queries. Shape,
 * volume and inertia take the world scale as an argument, while the point queries read the
 * object's current transform and work in its local frame. Nothing is cached here, so a changed
 * field shows in the next call.
 */
#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeSignature.h"

namespace rl {

void BoxCollider::Describe(FieldTable<BoxCollider>& f) {
    f.Add("isTrigger", &BoxCollider::isTrigger)
        .Add("material", &BoxCollider::sharedMaterial)
        .Add("center", &BoxCollider::center)
        .Add("size", &BoxCollider::size);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const {
    offset = Vector3::Scale(center, scale);
    offsetRotation = Quaternion::Identity();
    // btBoxShape takes half extents: size (1, 2, 3) at scale 2 gives (1, 2, 3).
    Vector3 half = AbsScale(size, scale) * 0.5f;
    return std::make_unique<btBoxShape>(ToBt(half));
}

size_t BoxCollider::ShapeSignature() const { return HashFloats({center.x, center.y, center.z, size.x, size.y, size.z}); }

float BoxCollider::Volume(const Vector3& scale) const {
    Vector3 s = AbsScale(size, scale);
    return s.x * s.y * s.z;
}

Vector3 BoxCollider::UnitInertia(const Vector3& scale) const {
    Vector3 s = AbsScale(size, scale);
    // Solid box at unit density: scaled edges 1, 2, 3 give v = 0.5 and inertia (6.5, 5, 2.5).
    float v = s.x * s.y * s.z / 12.0f;
    return {v * (s.y * s.y + s.z * s.z), v * (s.x * s.x + s.z * s.z), v * (s.x * s.x + s.y * s.y)};
}

bool BoxCollider::Contains(const Vector3& worldPoint) const {
    Vector3 p = GetTransform().InverseTransformPoint(worldPoint) - center;
    return std::fabs(p.x) <= std::fabs(size.x) * 0.5f && std::fabs(p.y) <= std::fabs(size.y) * 0.5f &&
           std::fabs(p.z) <= std::fabs(size.z) * 0.5f;
}

Vector3 BoxCollider::ClosestPoint(const Vector3& worldPoint) const {
    Vector3 p = GetTransform().InverseTransformPoint(worldPoint) - center;
    // Absolute values keep each lower limit at or below the upper one, as std::clamp requires; a
    // negative size would swap them.
    Vector3 h = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    p = {std::clamp(p.x, -h.x, h.x), std::clamp(p.y, -h.y, h.y), std::clamp(p.z, -h.z, h.z)};
    return GetTransform().TransformPoint(p + center);
}

}  // namespace rl
