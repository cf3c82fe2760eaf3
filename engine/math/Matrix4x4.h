#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace rl {

// A 4x4 matrix acting on column vectors (M * v), stored column by column so it can go to GL as is.
// Camera space follows the world's convention (left-handed, +Z forward, +Y up); Perspective and
// Ortho map it straight to GL clip space (x right, y up, depth -1 at near, +1 at far).
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Zero();
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Scale(const Vector3& s);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s);
    // Vertical field of view in degrees.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // A view matrix for an eye at position looking along rotation's forward.
    static Matrix4x4 LookFrom(const Vector3& position, const Quaternion& rotation);

    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    Vector4 Row(int r) const { return {(*this)(r, 0), (*this)(r, 1), (*this)(r, 2), (*this)(r, 3)}; }
    void SetRow(int r, const Vector4& v);
    Vector4 Column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    const float* Data() const { return m; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    bool operator==(const Matrix4x4& o) const;

    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    // Full transform with the perspective divide.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform (ignores the bottom row).
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    // Turns projection into one whose near plane is clipPlane (camera space: normal, distance),
    // keeping the far corners; used for mirrors and portals.
    Matrix4x4 Oblique(const Vector4& clipPlane) const;
};

}  // namespace rl
