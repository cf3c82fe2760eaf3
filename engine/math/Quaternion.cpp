/*
 * Builds unit quaternions from Euler angles, axis and angle, directions or matrices, reads them
 * back, rotates vectors and blends rotations. The formulas assume unit length, so results are
 * either normalised or built from sines and cosines that already give it. LookRotation goes
 * through FromMatrix while the Euler reads go through ToMatrix and EulerBasis, so these must agree
 * on one m[row][col] layout. A zero axis or direction gives Identity instead of NaN.
 */
#include "engine/math/Quaternion.h"

#include <cfloat>
#include <cmath>

namespace rl {

namespace {
constexpr double kDeg2Rad = 0.017453292519943295;
constexpr double kRad2Deg = 57.29577951308232;

// Wraps degrees into [0, 360). fmod keeps the sign of its input, so -90 gains 360 and becomes 270.
// An input of -1e-9 ends just below 360 as a double but rounds to 360.0f, hence the second check
// after narrowing.
float NormaliseAngle(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360.0;
    float f = float(r);
    if (f >= 360.0f) f -= 360.0f;
    if (f == 0.0f) f = 0.0f;  // turns -0 into +0
    return f;
}
}  // namespace

// Matches ToMatrix times v only for a unit quaternion. A quarter turn about Y, (0, 0.7071, 0,
// 0.7071), applied to (0, 0, 1) gives t = (1.414, 0, 0) and a sum of (1, 0, 0).
Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::Normalized() const {
    // Squaring in double keeps very small float components from underflowing to zero.
    double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (len < FLT_MIN) return Identity();
    return {float(x / len), float(y / len), float(z / len), float(w / len)};
}

void Quaternion::ToMatrix(float m[3][3]) const {
    m[0][0] = 1 - 2 * (y * y + z * z);
    m[0][1] = 2 * (x * y - w * z);
    m[0][2] = 2 * (x * z + w * y);
    m[1][0] = 2 * (x * y + w * z);
    m[1][1] = 1 - 2 * (x * x + z * z);
    m[1][2] = 2 * (y * z - w * x);
    m[2][0] = 2 * (x * z - w * y);
    m[2][1] = 2 * (y * z + w * x);
    m[2][2] = 1 - 2 * (x * x + y * y);
}

// Expects a pure rotation without scale. Each branch takes one component from a square root and
// divides by s, four times that component, so the branch is chosen to keep s well away from zero.
// A half turn about X has the diagonal (1, -1, -1): the trace is -1, the second branch gets s = 4,
// and the result is (1, 0, 0, 0).
Quaternion Quaternion::FromMatrix(const float m[3][3]) {
    double trace = double(m[0][0]) + m[1][1] + m[2][2];
    double qx, qy, qz, qw;
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2;
        qw = 0.25 * s;
        qx = (m[2][1] - m[1][2]) / s;
        qy = (m[0][2] - m[2][0]) / s;
        qz = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
        qw = (m[2][1] - m[1][2]) / s;
        qx = 0.25 * s;
        qy = (m[0][1] + m[1][0]) / s;
        qz = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
        qw = (m[0][2] - m[2][0]) / s;
        qx = (m[0][1] + m[1][0]) / s;
        qy = 0.25 * s;
        qz = (m[1][2] + m[2][1]) / s;
    } else {
        double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
        qw = (m[1][0] - m[0][1]) / s;
        qx = (m[0][2] + m[2][0]) / s;
        qy = (m[1][2] + m[2][1]) / s;
        qz = 0.25 * s;
    }
    return Quaternion{float(qx), float(qy), float(qz), float(qw)}.Normalized();
}

namespace {
// The rotation matrix and its pitch sine, shared by the full and the single-angle reads so that each
// angle comes out of the same arithmetic either way.
struct EulerBasis {
    float m[3][3];
    double s;
    bool regular;  // away from straight up or down
    explicit EulerBasis(const Quaternion& q) {
        q.ToMatrix(m);
        s = -m[1][2];
        // The limit is about 0.26 degrees from vertical. Nearer than that, the entries the regular
        // formulas pass to atan2 shrink towards zero and the angles become noise.
        regular = std::fabs(s) < 0.99999;
    }
    double Pitch() const { return regular ? std::asin(s) : s > 0 ? 1.5707963267948966 : -1.5707963267948966; }
    // Straight up or down, heading and roll turn about the same line, so only their difference (s
    // > 0) or sum (s < 0) can be recovered. Heading takes it all and Roll gives 0: pitch 90,
    // heading 50, roll 20 reads back as heading 30.
    double Heading() const {
        if (regular) return std::atan2(m[0][2], m[2][2]);
        return s > 0 ? std::atan2(m[0][1], m[0][0]) : std::atan2(-m[0][1], m[0][0]);
    }
    double Roll() const { return regular ? std::atan2(m[1][0], m[1][1]) : 0; }
};
}  // namespace

Vector3 Quaternion::EulerAngles() const {
    const EulerBasis b(*this);
    return {NormaliseAngle(b.Pitch() * kRad2Deg), NormaliseAngle(b.Heading() * kRad2Deg), NormaliseAngle(b.Roll() * kRad2Deg)};
}

float Quaternion::EulerX() const { return NormaliseAngle(EulerBasis(*this).Pitch() * kRad2Deg); }
float Quaternion::EulerY() const { return NormaliseAngle(EulerBasis(*this).Heading() * kRad2Deg); }
float Quaternion::EulerZ() const { return NormaliseAngle(EulerBasis(*this).Roll() * kRad2Deg); }

// The product Y * X * Z of three half-angle quaternions, written out. EulerBasis undoes exactly
// this order, so the two must change together.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    double hx = xDeg * kDeg2Rad * 0.5, hy = yDeg * kDeg2Rad * 0.5, hz = zDeg * kDeg2Rad * 0.5;
    double cx = std::cos(hx), sx = std::sin(hx);
    double cy = std::cos(hy), sy = std::sin(hy);
    double cz = std::cos(hz), sz = std::sin(hz);
    return {float(cy * sx * cz + sy * cx * sz), float(sy * cx * cz - cy * sx * sz),
            float(cy * cx * sz - sy * sx * cz), float(cy * cx * cz + sy * sx * sz)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 a = axis.Normalized();
    // Normalized returns zero for an axis too short to have a direction; that counts as no turn.
    if (a.SqrMagnitude() == 0.0f) return Identity();
    double h = degrees * kDeg2Rad * 0.5;
    float s = float(std::sin(h));
    return {a.x * s, a.y * s, a.z * s, float(std::cos(h))};
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 f = from.Normalized(), t = to.Normalized();
    if (f.SqrMagnitude() == 0 || t.SqrMagnitude() == 0) return Identity();
    float d = Vector3::Dot(f, t);
    if (d >= 1.0f - 1e-6f) return Identity();
    // For opposite directions both the cross product and 1 + d vanish, so the general formula
    // below has no axis to work with.
    if (d <= -1.0f + 1e-6f) {
        // Half turn about any axis perpendicular to f.
        Vector3 axis = Vector3::Cross(Vector3::Right(), f);
        // Right is no use when f itself lies along X; Up is then perpendicular to it.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), f);
        return AngleAxis(180.0f, axis);
    }
    // The cross product has length sin(angle) and w is 1 + cos(angle), which normalises to the
    // half-angle form without trigonometry. At 90 degrees both are 1 and become 0.7071.
    Vector3 c = Vector3::Cross(f, t);
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 zc = forward.Normalized();
    if (zc.SqrMagnitude() == 0.0f) return Identity();
    Vector3 xc = Vector3::Cross(up, zc).Normalized();
    // With up parallel to forward, or zero, there is no sideways axis, so the shortest turn from
    // +Z is used and roll is left to it.
    if (xc.SqrMagnitude() == 0.0f) return FromToRotation(Vector3::Forward(), zc);
    Vector3 yc = Vector3::Cross(zc, xc);
    float m[3][3] = {{xc.x, yc.x, zc.x}, {xc.y, yc.y, zc.y}, {xc.z, yc.z, zc.z}};
    return FromMatrix(m);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    Quaternion b = bIn;
    double d = Dot(a, b);
    // b and -b are the same rotation; flipping the sign makes the blend take the shorter way
    // round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below about 1.8 degrees between the quaternions sin(theta) nears zero, so a normalised
    // straight blend replaces the division.
    if (d > 0.9995) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    }
    double theta = std::acos(d);
    double sa = std::sin((1 - t) * theta) / std::sin(theta);
    double sb = std::sin(t * theta) / std::sin(theta);
    return Quaternion{float(a.x * sa + b.x * sb), float(a.y * sa + b.y * sb), float(a.z * sa + b.z * sb),
                      float(a.w * sa + b.w * sb)}
        .Normalized();
}

// Cheaper than Slerp and follows the same arc, but the turning speed is not constant over t.
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    Quaternion b = bIn;
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    double d = std::fabs(double(Dot(a, b)));
    // Rounding can push the dot product of equal rotations above 1, where acos gives NaN.
    if (d > 1.0) d = 1.0;
    return float(2.0 * std::acos(d) * kRad2Deg);
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero below. Otherwise the step is a fraction of the whole angle: 30 of 90
    // degrees gives t = 1/3. A negative maxDegrees is clamped to t = 0 by Slerp.
    if (angle == 0.0f) return to;
    return Slerp(from, to, maxDegrees / angle < 1.0f ? maxDegrees / angle : 1.0f);
}

}  // namespace rl
