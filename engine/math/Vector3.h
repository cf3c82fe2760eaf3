/*
 * Supplies the vector arithmetic that the quaternion and physics code builds on. Values are plain
 * copies with no hidden state. Functions that need a direction treat a near-zero vector as a
 * special case and return zero, the target or an angle of 0 rather than dividing by its length.
 */
#pragma once
#include <cmath>

namespace rl {

// Plain float vector in the left-handed, Y-up world (+Z forward).
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Exact comparison: results that differ only by rounding are unequal, and a NaN component
    // makes a vector unequal even to itself.
    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }
    // Index 0 is x and 1 is y; whatever else is passed selects z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector, or zero for vectors shorter than 1e-5.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }

    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign. Cross(Up, Forward) is Right, the
    // identity LookRotation uses to find its sideways axis.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    // Values of t outside [0, 1] extrapolate along the line: t = 2 lands as far beyond b as b is
    // from a.
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(const Vector3& c, const Vector3& target, float maxDelta) {
        Vector3 d = target - c;
        float m = d.Magnitude();
        // Returns target itself when it is within reach, so repeated calls arrive exactly and do
        // not overshoot. The zero test still matters for a negative maxDelta, where the division
        // below would be 0 / 0.
        if (m <= maxDelta || m == 0.0f) return target;
        return c + d / m * maxDelta;
    }
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto
        // (2, 0, 0) is 6 / 4 = 1.5 times it, or (3, 0, 0).
        float sq = onNormal.SqrMagnitude();
        if (sq < 1e-15f) return {};
        return onNormal * (Dot(v, onNormal) / sq);
    }
    // With a near-zero n the projection is zero and v comes back unchanged.
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
    // Unsigned angle in degrees, [0, 180].
    static float Angle(const Vector3& a, const Vector3& b) {
        double denom = std::sqrt(double(a.SqrMagnitude()) * double(b.SqrMagnitude()));
        if (denom < 1e-15) return 0.0f;
        double c = double(Dot(a, b)) / denom;
        // Rounding can carry the cosine of parallel vectors slightly past 1 or -1, where acos
        // gives NaN.
        c = c < -1 ? -1 : (c > 1 ? 1 : c);
        return float(std::acos(c) * 57.29577951308232);
    }
    // Angle from a to b seen about axis, sign by the right-hand... left-handed: positive when
    // cross(a, b) points along axis.
    static float SignedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
        float ang = Angle(a, b);
        // Only the sign depends on axis, not the size. Forward to Right about Up gives +90, and
        // the reverse gives -90. A dot product of exactly zero, as with opposite vectors, counts
        // as positive.
        return Dot(axis, Cross(a, b)) < 0 ? -ang : ang;
    }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

}  // namespace rl
