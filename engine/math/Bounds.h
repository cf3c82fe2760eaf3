/*
 * Keeps a box as centre and half extents, and goes through its two corners when it has to grow.
 */
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace rl {

// An axis-aligned box: centre and half extents.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // The box around this one after an affine transform.
    Bounds Transformed(const Matrix4x4& m) const {
        Vector3 c = m.MultiplyPoint3x4(center);
        Vector3 e;
        // Absolute values add up the largest reach on each axis: extents (1, 1, 0) turned 45
        // degrees about z reach 0.71 + 0.71 = 1.41 along x.
        for (int r = 0; r < 3; ++r)
            e[r] = std::abs(m(r, 0)) * extents.x + std::abs(m(r, 1)) * extents.y + std::abs(m(r, 2)) * extents.z;
        return {c, e};
    }
    // Growing moves the centre too: x from -1 to 1 with a point at 3 gives centre 1 and extent 2.
    void Encapsulate(const Vector3& p) {
        Vector3 lo = Min(), hi = Max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = FromMinMax(lo, hi);
    }
};

}  // namespace rl
