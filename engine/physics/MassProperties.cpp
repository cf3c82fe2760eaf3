/*
 * Finds the centre of a body made of several solids and its resistance to turning, with one mass
 * shared out by volume. InertiaAbout turns and shifts each solid's tensor into the body's frame,
 * sums them, and reduces the sum to three principal values and a rotation.
 */
#include "engine/physics/MassProperties.h"

#include <LinearMath/btMatrix3x3.h>

#include <cmath>

#include "engine/physics/BulletMath.h"

namespace rl {

namespace {
float TotalVolume(const std::vector<MassPiece>& pieces) {
    float v = 0;
    for (auto& p : pieces) v += p.volume;
    return v;
}
}  // namespace

Vector3 CenterOfVolume(const std::vector<MassPiece>& pieces) {
    float total = TotalVolume(pieces);
    if (total <= 0) return {};
    Vector3 c;
    for (auto& p : pieces) c += p.center * (p.volume / total);
    return c;
}

void InertiaAbout(const std::vector<MassPiece>& pieces, float mass, const Vector3& about, Vector3& principal,
                  Quaternion& rotation) {
    float total = TotalVolume(pieces);
    rotation = Quaternion::Identity();
    if (total <= 0 || mass <= 0) {
        // A mass of zero or less counts as 1 here, so the result is never zero.
        float i = (mass > 0 ? mass : 1.0f) / 6.0f;
        principal = {i, i, i};
        return;
    }
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (auto& p : pieces) {
        float m = mass * p.volume / total;
        // Mass 10 over volumes 1 and 4 gives 2 and 8, both at density 2. A piece without volume
        // gets 0 instead of 0 / 0.
        float density = p.volume > 0 ? m / p.volume : 0;
        btMatrix3x3 r(ToBt(p.rotation));
        btMatrix3x3 local(p.unitInertia.x * density, 0, 0, 0, p.unitInertia.y * density, 0, 0, 0, p.unitInertia.z * density);
        btMatrix3x3 turned = r * local * r.transpose();
        btVector3 d = ToBt(p.center - about);
        float d2 = float(d.length2());
        // A piece 2 m away along x adds nothing about x and 4 times its mass about y and z.
        btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                          -d.y() * d.x(), d2 - d.y() * d.y(), -d.y() * d.z(),
                          -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
        for (int i = 0; i < 3; ++i) sum[i] += turned[i] + shift[i] * m;
    }
    // Already diagonal (the usual case: boxes along the body's axes) keeps the identity frame exactly.
    bool diagonal = std::fabs(sum[0][1]) + std::fabs(sum[0][2]) + std::fabs(sum[1][2]) <=
                    1e-6f * (std::fabs(sum[0][0]) + std::fabs(sum[1][1]) + std::fabs(sum[2][2]));
    if (diagonal) {
        principal = {float(sum[0][0]), float(sum[1][1]), float(sum[2][2])};
        return;
    }
    btMatrix3x3 rot;
    rot.setIdentity();
    // Diagonalises sum in place, so the principal values are read only afterwards.
    sum.diagonalize(rot, btScalar(1e-7), 30);
    principal = {float(sum[0][0]), float(sum[1][1]), float(sum[2][2])};
    btQuaternion q;
    rot.getRotation(q);
    rotation = FromBt(q).Normalized();
}

}  // namespace rl
