#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"

using namespace rl;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Independent reference: M = Ry(y) * Rx(x) * Rz(z) from the textbook axis matrices of a
// left-handed, Y-up frame (+yaw takes forward to right, +pitch takes forward down, +roll takes
// right to up).
struct Matrix {
    double m[3][3];
    Vector3 operator*(const Vector3& v) const {
        return {float(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z), float(m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z),
                float(m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z)};
    }
    Matrix operator*(const Matrix& b) const {
        Matrix r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r.m[i][j] += m[i][k] * b.m[k][j];
        return r;
    }
};

Matrix EulerMatrix(double xDeg, double yDeg, double zDeg) {
    double x = xDeg * kPi / 180, y = yDeg * kPi / 180, z = zDeg * kPi / 180;
    Matrix rx{{{1, 0, 0}, {0, std::cos(x), -std::sin(x)}, {0, std::sin(x), std::cos(x)}}};
    Matrix ry{{{std::cos(y), 0, std::sin(y)}, {0, 1, 0}, {-std::sin(y), 0, std::cos(y)}}};
    Matrix rz{{{std::cos(z), -std::sin(z), 0}, {std::sin(z), std::cos(z), 0}, {0, 0, 1}}};
    return ry * rx * rz;
}

void ExpectVectorNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Same rotation: q and -q are the same turn.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tol, const std::string& what) {
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, tol) << what;
}

TEST(Quaternion, EulerComposesZThenXThenYAboutFixedAxes) {
    const Vector3 triples[] = {{0, 90, 0},   {90, 0, 0},      {0, 0, 90},    {30, 45, 60}, {-10, 200, 5},
                               {89, 10, 20}, {-89.5f, 300, 1}, {120, -40, 75}, {0, 359.9f, 0}};
    for (const Vector3& e : triples) {
        Quaternion q = Quaternion::Euler(e);
        Matrix m = EulerMatrix(e.x, e.y, e.z);
        std::string what = "(" + std::to_string(e.x) + ", " + std::to_string(e.y) + ", " + std::to_string(e.z) + ")";
        for (const Vector3& axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()})
            ExpectVectorNear(q * axis, m * axis, 1e-5f, what);
    }
    ExpectVectorNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0}, 1e-6f, "yaw right");
    ExpectVectorNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0}, 1e-6f, "pitch nose down");
    ExpectVectorNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), {0, 1, 0}, 1e-6f, "roll right to up");

    Quaternion q = Quaternion::Euler(30, 45, 60);
    EXPECT_NEAR(q.x, 0.39190f, 1e-5f);
    EXPECT_NEAR(q.y, 0.20056f, 1e-5f);
    EXPECT_NEAR(q.z, 0.36042f, 1e-5f);
    EXPECT_NEAR(q.w, 0.82236f, 1e-5f);
}

TEST(Quaternion, EulerReadBackIsNormalisedAndPitchStaysOutOfTheBackHalf) {
    struct Case {
        Vector3 written, read;
        float tol;
    };
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}, 1e-3f},
        {{100, 10, 5}, {80, 190, 185}, 1e-3f},
        {{269, 10, 0}, {271, 190, 180}, 1e-3f},
        {{-10, 0, 0}, {350, 0, 0}, 1e-3f},
        {{0, -0.5f, 0}, {0, 359.5f, 0}, 1e-3f},
        {{0, 720.25f, -360}, {0, 0.25f, 0}, 1e-3f},
        {{5, 359.99f, 0.01f}, {5, 359.99f, 0.01f}, 1e-3f},
        {{89.5f, 30, 20}, {89.5f, 30, 20}, 2e-2f},
        {{-89.5f, 30, 20}, {270.5f, 30, 20}, 2e-2f},
        // Gimbal: pitch at +-90 folds the roll into the heading.
        {{90, 30, 20}, {90, 10, 0}, 1e-3f},
        {{270, 30, 20}, {270, 50, 0}, 1e-3f},
        {{-90, 30, 20}, {270, 50, 0}, 1e-3f},
    };
    for (auto& c : cases) {
        Vector3 r = Quaternion::Euler(c.written).EulerAngles();
        std::string what = "written (" + std::to_string(c.written.x) + ", " + std::to_string(c.written.y) + ", " +
                           std::to_string(c.written.z) + ")";
        // Compare on the circle so 359.9999 and 0 count as equal.
        for (int i = 0; i < 3; ++i) {
            double d = std::fmod(double(r[i]) - c.read[i] + 540.0, 360.0) - 180.0;
            EXPECT_NEAR(d, 0, c.tol) << what << " axis " << i << " read " << r[i];
        }
    }
}

TEST(Quaternion, EulerReadBackAlwaysInRangeAndRebuildsTheSameRotation) {
    // A sweep through the seams and close to the poles: each read-back lies in [0, 360), pitch in
    // [0, 90] or [270, 360), writing it again gives the same rotation, and each angle read alone
    // is the same number.
    const float pitches[] = {0, 0.001f, 45, 89, 89.7f, 89.9f, 90, 90.1f, 135, 180, 269.9f, 270, 270.3f, 300, 359.999f, -0.001f};
    const float others[] = {0, 0.0001f, 90, 179.99f, 180, 359.99f, 360, -0.0001f, -179};
    for (float x : pitches)
        for (float y : others)
            for (float z : {0.0f, 33.0f, 359.5f, -0.0001f}) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 r = q.EulerAngles();
                std::string what = std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(r[i], 0.0f) << what;
                    EXPECT_LT(r[i], 360.0f) << what;
                    EXPECT_FALSE(std::signbit(r[i])) << what;
                }
                EXPECT_TRUE(r.x <= 90.0f || r.x >= 270.0f) << what << " pitch " << r.x;
                // Each angle read alone is the same number, gimbal branch included.
                EXPECT_EQ(q.EulerX(), r.x) << what;
                EXPECT_EQ(q.EulerY(), r.y) << what;
                EXPECT_EQ(q.EulerZ(), r.z) << what;
                // Near the poles the gimbal branch drops a sliver of roll: compare axes loosely there.
                float tol = (std::fabs(std::sin(x * kPi / 180)) > 0.9999f) ? 1e-2f : 1e-4f;
                Quaternion again = Quaternion::Euler(r);
                for (const Vector3& axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()})
                    ExpectVectorNear(again * axis, q * axis, tol, what);
            }
}

TEST(Quaternion, LookRotation) {
    struct Case {
        Vector3 forward, up;
    };
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},  {{0, 0, -3}, {0, 1, 0}},
                          {{1, 2, 3}, {0, 1, 0}},  {{-4, -1, 2}, {0, 1, 0}}, {{0, 0, 1}, {1, 1, 0}},
                          {{1, 0, 1}, {0, 0.2f, 0}}};
    for (auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // Columns of the documented frame: z along forward, x = cross(up, z), y = cross(z, x).
        Vector3 z = c.forward.Normalized();
        Vector3 x = Vector3::Cross(c.up, z).Normalized();
        Vector3 y = Vector3::Cross(z, x);
        std::string what = "forward (" + std::to_string(c.forward.x) + ", " + std::to_string(c.forward.y) + ", " +
                           std::to_string(c.forward.z) + ")";
        ExpectVectorNear(q * Vector3::Forward(), z, 1e-5f, what);
        ExpectVectorNear(q * Vector3::Right(), x, 1e-5f, what);
        ExpectVectorNear(q * Vector3::Up(), y, 1e-5f, what);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
    // Degenerate: no direction keeps identity; forward along up takes the shortest arc from +Z.
    ExpectSameRotation(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity(), 1e-6f, "zero forward");
    Quaternion upward = Quaternion::LookRotation({0, 5, 0}, {0, 1, 0});
    ExpectVectorNear(upward * Vector3::Forward(), {0, 1, 0}, 1e-5f, "straight up");
    ExpectVectorNear(upward * Vector3::Right(), {1, 0, 0}, 1e-5f, "straight up keeps right");
    Quaternion downward = Quaternion::LookRotation({0, -1, 0}, {0, 1, 0});
    ExpectVectorNear(downward * Vector3::Forward(), {0, -1, 0}, 1e-5f, "straight down");
    ExpectVectorNear(downward * Vector3::Right(), {1, 0, 0}, 1e-5f, "straight down keeps right");
}

TEST(Quaternion, ProductOrderAndInterpolation) {
    // (a * b) * v == a * (b * v): b acts first.
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    ExpectVectorNear((yaw * pitch) * Vector3::Forward(), yaw * (pitch * Vector3::Forward()), 1e-6f, "order");
    ExpectVectorNear((yaw * pitch) * Vector3::Forward(), {0, -1, 0}, 1e-6f, "pitch first");

    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 350, 0);
    // Slerp takes the shorter arc across the seam: half way is heading 0, not 180.
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Identity(), 1e-5f, "slerp seam");
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Identity(), 1e-5f, "lerp seam");
    ExpectSameRotation(Quaternion::Slerp(a, b, 7), b, 1e-6f, "slerp clamps t");
    EXPECT_NEAR(Quaternion::Angle(a, b), 20, 1e-3f);
    Quaternion big = Quaternion::Slerp(Quaternion::Identity(), Quaternion::Euler(0, 120, 0), 0.25f);
    EXPECT_NEAR(big.EulerAngles().y, 30, 1e-3f);
}

}  // namespace
