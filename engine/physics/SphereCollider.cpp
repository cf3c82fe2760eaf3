/*
 * Builds a Bullet sphere for the collider and answers volume, inertia and point queries about it.
 * They share one effective radius, |radius| times the largest absolute scale axis, so the shape
 * and the queries agree and stay round under uneven scale.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeSignature.h"

namespace rl {

namespace {
constexpr float kPi = 3.14159265358979f;
}

void SphereCollider::Describe(FieldTable<SphereCollider>& f) {
    f.Add("isTrigger", &SphereCollider::isTrigger)
        .Add("material", &SphereCollider::sharedMaterial)
        .Add("center", &SphereCollider::center)
        .Add("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const {
    offset = Vector3::Scale(center, scale);
    offsetRotation = Quaternion::Identity();
    // Radius 0.5 under scale (1, 2, -3) gives 0.5 * 3 = 1.5; the absolute values keep mirrored
    // objects from producing a negative radius.
    return std::make_unique<btSphereShape>(std::fabs(radius) * MaxAbs(scale));
}

size_t SphereCollider::ShapeSignature() const { return HashFloats({center.x, center.y, center.z, radius}); }

float SphereCollider::Volume(const Vector3& scale) const {
    float r = std::fabs(radius) * MaxAbs(scale);
    return 4.0f / 3.0f * kPi * r * r * r;
}

Vector3 SphereCollider::UnitInertia(const Vector3& scale) const {
    float r = std::fabs(radius) * MaxAbs(scale);
    // Solid sphere, 2/5 m r², with the volume standing in for the mass, so this is the inertia at
    // density 1.
    float i = 0.4f * Volume(scale) * r * r;
    return {i, i, i};
}

bool SphereCollider::Contains(const Vector3& worldPoint) const {
    Transform& t = GetTransform();
    float r = std::fabs(radius) * MaxAbs(t.LossyScale());
    return (worldPoint - t.TransformPoint(center)).SqrMagnitude() <= r * r;
}

Vector3 SphereCollider::ClosestPoint(const Vector3& worldPoint) const {
    Transform& t = GetTransform();
    float r = std::fabs(radius) * MaxAbs(t.LossyScale());
    Vector3 c = t.TransformPoint(center);
    Vector3 d = worldPoint - c;
    // Returning inside points unchanged also means a zero-length d never reaches Normalized().
    if (d.SqrMagnitude() <= r * r) return worldPoint;
    return c + d.Normalized() * r;
}

}  // namespace rl
