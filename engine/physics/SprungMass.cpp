/*
 * Splits a body's mass into per-wheel shares, choosing the method by wheel count. One and two
 * wheels have direct answers; three or more solve a small linear system in the body's x-z plane,
 * falling back to equal shares when it has no unique solution.
 */
#include "engine/physics/SprungMass.h"

#include <algorithm>
#include <cmath>

namespace rl {

std::vector<float> SplitSprungMass(const std::vector<Vector3>& p, const Vector3& g, float mass) {
    size_t n = p.size();
    std::vector<float> out(n, 0.0f);
    if (n == 0) return out;
    if (n == 1) {
        out[0] = mass;
        return out;
    }
    if (n == 2) {
        Vector3 ab = p[0] - p[1];
        float len2 = ab.SqrMagnitude();
        // Projects the centre of mass onto the line between the wheels. With wheels at z = 1 and z
        // = -1 and the centre at z = 0.5, the first gets 1.5 * 2 / 4 = 0.75 of the mass.
        // Coincident wheels share equally.
        float share = len2 > 1e-12f ? std::clamp(Vector3::Dot(g - p[1], ab) / len2, 0.0f, 1.0f) : 0.5f;
        out[0] = mass * share;
        out[1] = mass - out[0];
        return out;
    }
    // Least norm: m = Aᵀ (A Aᵀ)⁻¹ b with rows [1..1], [x_i - gx], [z_i - gz] and b = (M, 0, 0).
    double a[3][3] = {};
    std::vector<double> rows[3];
    for (auto& r : rows) r.resize(n);
    for (size_t i = 0; i < n; ++i) {
        rows[0][i] = 1;
        rows[1][i] = p[i].x - g.x;
        rows[2][i] = p[i].z - g.z;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (size_t i = 0; i < n; ++i) a[r][c] += rows[r][i] * rows[c][i];
    double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                 a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // The determinant vanishes when the wheels lie on one line seen from above, and dividing by it
    // would blow up.
    if (std::fabs(det) < 1e-12) {
        std::fill(out.begin(), out.end(), mass / float(n));
        return out;
    }
    // y = (A Aᵀ)⁻¹ (M, 0, 0): first column of the inverse times M.
    double y[3] = {(a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det * mass, -(a[1][0] * a[2][2] - a[1][2] * a[2][0]) / det * mass,
                   (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det * mass};
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        double m = rows[0][i] * y[0] + rows[1][i] * y[1] + rows[2][i] * y[2];
        out[i] = float(std::max(0.0, m));
        sum += out[i];
    }
    // Clipping negative shares can push the sum above the mass, so scale back to it. A zero sum
    // skips the division.
    if (sum > 0)
        for (float& m : out) m = float(m * mass / sum);
    return out;
}

}  // namespace rl
