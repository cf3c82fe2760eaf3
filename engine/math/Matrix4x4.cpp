/*
 * Builds and applies 4x4 transforms for column vectors, with translation in the last column.
 * Products, inverses and transposes go through glm, while a matrix times a vector is done as dot
 * products with the rows. The projections expect a view space that looks along +z, and map depth
 * to -1 at the near plane and 1 at the far one.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace rl {

namespace {
glm::mat4 ToGlm(const Matrix4x4& a) { return glm::make_mat4(a.m); }
Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 r;
    // The floats are copied unchanged, so m has to hold the matrix column by column, as glm does.
    std::memcpy(r.m, glm::value_ptr(g), sizeof r.m);
    return r;
}
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
}  // namespace

Matrix4x4 Matrix4x4::Zero() {
    Matrix4x4 r;
    std::memset(r.m, 0, sizeof r.m);
    return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    // Only the translation is set here; the rest relies on a default matrix being the identity.
    Matrix4x4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    float rm[3][3];
    q.ToMatrix(rm);
    Matrix4x4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = rm[i][j];
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
    Matrix4x4 r = Rotate(q);
    // Scaling the rotation's columns equals Rotate(q) * Scale(s), so a point is scaled first, then
    // turned, then moved.
    for (int i = 0; i < 3; ++i) {
        r(i, 0) *= s.x;
        r(i, 1) *= s.y;
        r(i, 2) *= s.z;
    }
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float n, float f) {
    Matrix4x4 r = Zero();
    float t = 1.0f / std::tan(fovDegrees * 0.5f * 3.14159265358979f / 180.0f);
    r(0, 0) = t / (aspect > 1e-6f ? aspect : 1e-6f);
    r(1, 1) = t;
    // With n = 1 and f = 3 these two are 2 and -3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 =
    // 1. n and f must differ.
    r(2, 2) = (f + n) / (f - n);
    r(2, 3) = -2.0f * f * n / (f - n);
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    r(0, 0) = 2.0f / (rt - l);
    r(1, 1) = 2.0f / (t - b);
    r(2, 2) = 2.0f / (f - n);
    r(0, 3) = -(rt + l) / (rt - l);
    r(1, 3) = -(t + b) / (t - b);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

Matrix4x4 Matrix4x4::LookFrom(const Vector3& position, const Quaternion& rotation) {
    // Undoes the camera's placement in reverse order: the position is taken off first, then the
    // rotation.
    return Rotate(rotation.Inverse()) * Translate(-position);
}

void Matrix4x4::SetRow(int r, const Vector4& v) {
    (*this)(r, 0) = v.x;
    (*this)(r, 1) = v.y;
    (*this)(r, 2) = v.z;
    (*this)(r, 3) = v.w;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const { return FromGlm(ToGlm(*this) * ToGlm(o)); }

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {Vector4::Dot(Row(0), v), Vector4::Dot(Row(1), v), Vector4::Dot(Row(2), v), Vector4::Dot(Row(3), v)};
}

// Compares bits, so 0.0 and -0.0 count as different.
bool Matrix4x4::operator==(const Matrix4x4& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }

Matrix4x4 Matrix4x4::Inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }
Matrix4x4 Matrix4x4::Transpose() const { return FromGlm(glm::transpose(ToGlm(*this))); }

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 r = (*this) * Vector4{p.x, p.y, p.z, 1};
    // Keeps the divisor away from zero for points whose w vanishes.
    float w = std::fabs(r.w) > 1e-12f ? r.w : 1e-12f;
    return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    Vector4 r = (*this) * Vector4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    Vector4 r = (*this) * Vector4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::Oblique(const Vector4& c) const {
    // The camera-space corner opposite the plane, pushed to the far side of clip space.
    Vector4 q = Inverse() * Vector4{Sign(c.x), Sign(c.y), 1.0f, 1.0f};
    Vector4 w = Row(3);
    float cq = Vector4::Dot(c, q);
    // When the plane passes through q, the factor below would divide by zero, so the projection is
    // kept as it is.
    if (std::fabs(cq) < 1e-12f) return *this;
    float a = 2.0f * Vector4::Dot(w, q) / cq;
    Matrix4x4 r = *this;
    // For points on the plane, c contributes 0 and the row gives -w, the near depth of -1. At q
    // the factor a makes it +w, which is depth 1.
    r.SetRow(2, c * a - w);
    return r;
}

}  // namespace rl
