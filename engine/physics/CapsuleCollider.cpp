/*
 * Turns a centre, radius, height and axis into a Bullet capsule, its mass properties and its point
 * queries. ScaledSize is the one place where world scale becomes a radius and a straight length,
 * so shape, volume, inertia and queries agree on the same solid. The point queries find the
 * nearest point of the core segment and compare the distance from it with that radius.
 */
#include "engine/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeSignature.h"

namespace rl {

namespace {
constexpr float kPi = 3.14159265358979f;

// An out-of-range direction falls back to Y, which also keeps indexing by axis within 0..2.
int Axis(int direction) { return direction < 0 || direction > 2 ? 1 : direction; }

// Radius and straight-part length with the object's scale applied.
void ScaledSize(const CapsuleCollider& c, const Vector3& scale, float& r, float& straight) {
    int a = Axis(c.direction);
    float s0 = std::fabs(scale[(a + 1) % 3]), s1 = std::fabs(scale[(a + 2) % 3]);
    // The capsule stays round, so the larger cross scale wins: radius 0.5 along Y at scale (2, 1,
    // 1) becomes 1.
    r = std::fabs(c.radius) * std::max(s0, s1);
    float h = std::fabs(c.height) * std::fabs(scale[a]);
    // A height of two radii or less leaves no straight part and the solid is a sphere: height 2
    // with radius 1 gives 0, height 6 with radius 0.5 gives 5.
    straight = std::max(0.0f, h - 2 * r);
}

Vector3 AxisVector(int a) { return a == 0 ? Vector3::Right() : (a == 1 ? Vector3::Up() : Vector3::Forward()); }
}  // namespace

void CapsuleCollider::Describe(FieldTable<CapsuleCollider>& f) {
    f.Add("isTrigger", &CapsuleCollider::isTrigger)
        .Add("material", &CapsuleCollider::sharedMaterial)
        .Add("center", &CapsuleCollider::center)
        .Add("radius", &CapsuleCollider::radius)
        .Add("height", &CapsuleCollider::height)
        .Add("direction", &CapsuleCollider::direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale, Vector3& offset, Quaternion& offsetRotation) const {
    offset = Vector3::Scale(center, scale);
    offsetRotation = Quaternion::Identity();
    float r, straight;
    ScaledSize(*this, scale, r, straight);
    // Bullet's capsule height leaves out the caps, hence straight and not the full height.
    switch (Axis(direction)) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
        default: return std::make_unique<btCapsuleShape>(r, straight);
    }
}

size_t CapsuleCollider::ShapeSignature() const {
    return HashFloats({center.x, center.y, center.z, radius, height, float(direction)});
}

float CapsuleCollider::Volume(const Vector3& scale) const {
    float r, straight;
    ScaledSize(*this, scale, r, straight);
    return kPi * r * r * straight + 4.0f / 3.0f * kPi * r * r * r;
}

Vector3 CapsuleCollider::UnitInertia(const Vector3& scale) const {
    float r, h;
    ScaledSize(*this, scale, r, h);
    float vc = kPi * r * r * h, vs = 4.0f / 3.0f * kPi * r * r * r;
    float along = vc * r * r * 0.5f + vs * 0.4f * r * r;
    // The caps sit at the cylinder's ends, and 3 * h * r / 8 arises because a hemisphere's
    // centroid lies 3r/8 from its flat face. With h = 0 this equals the value along the axis, as
    // for a sphere.
    float across = vc * (r * r / 4 + h * h / 12) + vs * (0.4f * r * r + h * h / 4 + 3 * h * r / 8);
    Vector3 out{across, across, across};
    out[Axis(direction)] = along;
    return out;
}

namespace {
// Closest point to p on the capsule's core segment, and the scaled radius.
Vector3 CoreClosest(const CapsuleCollider& c, const Vector3& p, float& r) {
    Transform& t = c.GetTransform();
    float straight;
    ScaledSize(c, t.LossyScale(), r, straight);
    Vector3 axis = t.Rotation() * AxisVector(Axis(c.direction));
    Vector3 mid = t.TransformPoint(c.center);
    float s = std::clamp(Vector3::Dot(p - mid, axis), -straight * 0.5f, straight * 0.5f);
    return mid + axis * s;
}
}  // namespace

bool CapsuleCollider::Contains(const Vector3& worldPoint) const {
    float r;
    Vector3 q = CoreClosest(*this, worldPoint, r);
    return (worldPoint - q).SqrMagnitude() <= r * r;
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& worldPoint) const {
    float r;
    Vector3 q = CoreClosest(*this, worldPoint, r);
    Vector3 d = worldPoint - q;
    // Also catches a point exactly on the core, where d is zero and has no direction to normalise.
    if (d.SqrMagnitude() <= r * r) return worldPoint;
    return q + d.Normalized() * r;
}

}  // namespace rl
