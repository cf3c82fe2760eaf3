/*
 * Grows a triangle mesh by appending vertices and indices to whatever it already holds, then turns
 * the result into OBJ text. Frame boxes and gables reduce to eight corners for AddHull, which
 * hands half-collapsed faces to AddFlatTriangle, as tubes do for their whole surface. Positions,
 * normals and uvs must stay equal in length, because one index addresses all three. The shape
 * builders leave shade alone, so bake it after the last shape is added; Append is the step that
 * merges shades.
 */
#include "tools/trackbuilder/MeshData.h"

#include <cmath>
#include <cstdio>

namespace trackbuilder {

// The other mesh must not be this one, since the last loop grows indices while reading the
// other's.
void MeshData::Append(const MeshData& other) {
    uint32_t base = uint32_t(positions.size());
    // Runs before positions grow, while their count is still the old one. Unshaded vertices are
    // padded with 1, which leaves colours unchanged: 4 unshaded plus 3 shaded vertices give four
    // 1s, then the 3 baked values.
    if (!shade.empty() || !other.shade.empty()) {
        shade.resize(positions.size(), 1.0f);
        shade.insert(shade.end(), other.shade.begin(), other.shade.end());
        shade.resize(positions.size() + other.positions.size(), 1.0f);
    }
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

void MeshData::AddBox(const Vector3& c, const Vector3& s, float yawDegrees) {
    float yaw = yawDegrees * 0.017453292f;
    float cs = std::cos(yaw), sn = std::sin(yaw);
    // Turns +z towards +x: at 90 degrees (0, 0, 1) becomes (1, 0, 0). AddGable's axes follow the
    // same rule, so a roof and a box given one yaw line up.
    auto rot = [&](Vector3 v) { return Vector3{v.x * cs + v.z * sn, v.y, -v.x * sn + v.z * cs}; };
    Vector3 h = s * 0.5f;
    // Each face: normal and two in-plane axes u, v with cross(u, v) = normal... in this left-handed
    // world cross(right, up) = forward, so u = right-ish, v = up-ish gives the outward normal.
    struct Face {
        Vector3 n, u, v;
    };
    const Face faces[6] = {
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        Vector3 centre = Vector3::Scale(f.n, h);
        Vector3 du = Vector3::Scale(f.u, h), dv = Vector3::Scale(f.v, h);
        // The face's full side lengths become its texture range, so a 4 by 2 face runs from 0 to 4
        // and 0 to 2 and the texture keeps its scale on boxes of different sizes.
        float su = std::fabs(Vector3::Dot(f.u, s)), sv = std::fabs(Vector3::Dot(f.v, s));
        Vector3 n = rot(f.n);
        uint32_t a = AddVertex(c + rot(centre - du - dv), n, {0, 0});
        uint32_t b = AddVertex(c + rot(centre + du - dv), n, {su, 0});
        uint32_t cc = AddVertex(c + rot(centre + du + dv), n, {su, sv});
        uint32_t d = AddVertex(c + rot(centre - du + dv), n, {0, sv});
        // Goes up v before going along u, because cross(v, u) is the outward normal for all six
        // faces.
        AddQuad(a, d, cc, b);
    }
}

// Builds the side wall without caps. Height must not be zero, as the slope divides by it.
void MeshData::AddCylinder(const Vector3& base, float r0, float r1, float height, int sides) {
    // Tilts the normals to suit the taper: radii 2 and 1 over a height of 2 give 0.5, so they lean
    // upwards; equal radii give level normals.
    float slope = (r0 - r1) / height;
    for (int i = 0; i < sides; ++i) {
        float a0 = float(i) / float(sides) * 6.2831853f, a1 = float(i + 1) / float(sides) * 6.2831853f;
        Vector3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        Vector3 n0 = (d0 + Vector3{0, slope, 0}).Normalized(), n1 = (d1 + Vector3{0, slope, 0}).Normalized();
        uint32_t p0 = AddVertex(base + d0 * r0, n0, {float(i) / float(sides), 0});
        uint32_t p1 = AddVertex(base + d1 * r0, n1, {float(i + 1) / float(sides), 0});
        uint32_t p2 = AddVertex(base + Vector3{0, height, 0} + d1 * r1, n1, {float(i + 1) / float(sides), 1});
        uint32_t p3 = AddVertex(base + Vector3{0, height, 0} + d0 * r1, n0, {float(i) / float(sides), 1});
        AddQuad(p0, p3, p2, p1);
    }
}

void MeshData::AddFlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
    // Texture coordinates in metres: across the face and up it, or x and z on a level face.
    Vector3 t = Vector3::Cross(Vector3{0, 1, 0}, n);
    // The squared length is the squared sine of the face's tilt, so below 0.01 means within about
    // 6 degrees of level, where t is too short to give a steady direction.
    const bool level = t.SqrMagnitude() < 0.01f;
    t = level ? Vector3{1, 0, 0} : t.Normalized();
    auto uv = [&](const Vector3& p) { return Vector2{Vector3::Dot(p, t), level ? p.z : p.y}; };
    uint32_t i = AddVertex(a, n, uv(a)), j = AddVertex(b, n, uv(b)), k = AddVertex(c, n, uv(c));
    AddTriangle(i, j, k);
}

void MeshData::AddHull(const Vector3 (&p)[8]) {
    // Each face round its edge so that the normal of its triangles points outwards.
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    auto apart = [](const Vector3& x, const Vector3& y) { return (x - y).SqrMagnitude() > 1e-8f; };
    for (const auto& f : kFaces) {
        const Vector3 &a = p[f[0]], &b = p[f[1]], &c = p[f[2]], &d = p[f[3]];
        // The two triangles share the diagonal a-c, and each survives if its own three corners are
        // distinct. On a gable's end face 0, 4, 5, 1, corners 4 and 5 coincide, so the first fails
        // and the second gives the end triangle. Its top face 4, 7, 6, 5 fails both and vanishes.
        const bool first = apart(a, b) && apart(a, c) && apart(b, c), second = apart(a, c) && apart(a, d) && apart(c, d);
        if (first && second) {
            // A whole face: four corners, one normal (across its diagonals, for a face jittered out of plane).
            Vector3 n = Vector3::Cross(c - a, d - b).Normalized();
            Vector3 t = Vector3::Cross(Vector3{0, 1, 0}, n);
            const bool level = t.SqrMagnitude() < 0.01f;
            t = level ? Vector3{1, 0, 0} : t.Normalized();
            auto uv = [&](const Vector3& q) { return Vector2{Vector3::Dot(q, t), level ? q.z : q.y}; };
            uint32_t i0 = AddVertex(a, n, uv(a)), i1 = AddVertex(b, n, uv(b)), i2 = AddVertex(c, n, uv(c)), i3 = AddVertex(d, n, uv(d));
            AddTriangle(i0, i1, i2);
            AddTriangle(i0, i2, i3);
        } else if (first) {
            AddFlatTriangle(a, b, c);  // a face whose corners met (a bow, a ridge): one triangle or none
        } else if (second) {
            AddFlatTriangle(a, c, d);
        }
    }
}

void MeshData::AddCollisionBox(const Vector3& c, const Vector3& s, const Vector3& r, const Vector3& u, const Vector3& f) {
    // Eight shared corners: the physics reads only positions and triangles.
    uint32_t base = uint32_t(positions.size());
    // Numbers the corners in AddHull's order, so the same face table applies: corner 5 is +x, +y,
    // -z. The axes must be unmirrored, or the triangles would face inwards.
    for (int k = 0; k < 8; ++k) {
        float x = (k == 1 || k == 2 || k == 5 || k == 6) ? 0.5f : -0.5f, y = k >= 4 ? 0.5f : -0.5f;
        float z = (k == 2 || k == 3 || k == 6 || k == 7) ? 0.5f : -0.5f;
        AddVertex(c + r * (x * s.x) + u * (y * s.y) + f * (z * s.z), u, {0, 0});
    }
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& q : kFaces) AddQuad(base + uint32_t(q[0]), base + uint32_t(q[1]), base + uint32_t(q[2]), base + uint32_t(q[3]));
}

// A size of zero along one axis leaves two faces back to back, because AddHull drops the four
// collapsed sides.
void MeshData::AddFrameBox(const Vector3& c, const Vector3& s, const Vector3& r, const Vector3& u, const Vector3& f) {
    Vector3 h = s * 0.5f;
    Vector3 p[8];
    for (int k = 0; k < 8; ++k) {
        float x = (k == 1 || k == 2 || k == 5 || k == 6) ? h.x : -h.x;
        float y = k >= 4 ? h.y : -h.y;
        float z = (k == 2 || k == 3 || k == 6 || k == 7) ? h.z : -h.z;
        p[k] = c + r * x + u * y + f * z;
    }
    AddHull(p);
}

// The ends must differ, since the axis comes from normalising b - a.
void MeshData::AddTube(const Vector3& a, const Vector3& b, float ra, float rb, int sides) {
    Vector3 axis = (b - a).Normalized();
    // Any two directions across the axis that with it make an unmirrored frame.
    Vector3 side = std::fabs(axis.y) < 0.9f ? Vector3::Cross(Vector3{0, 1, 0}, axis).Normalized() : Vector3{1, 0, 0};
    Vector3 up = Vector3::Cross(axis, side);
    auto ring = [&](const Vector3& centre, float r, int i) {
        float t = float(i) / float(sides) * 6.2831853f;
        return centre + side * (std::cos(t) * r) + up * (std::sin(t) * r);
    };
    for (int i = 0; i < sides; ++i) {
        Vector3 a0 = ring(a, ra, i), a1 = ring(a, ra, i + 1), b0 = ring(b, rb, i), b1 = ring(b, rb, i + 1);
        // Skips triangles that a zero radius would flatten. A four-sided spire with rb 0 gets 4
        // side and 4 cap triangles, against 16 with both radii positive.
        if (ra > 0) AddFlatTriangle(a0, a1, b0);
        if (rb > 0) AddFlatTriangle(a1, b1, b0);
        if (ra > 0) AddFlatTriangle(a, a1, a0);
        if (rb > 0) AddFlatTriangle(b, b0, b1);
    }
}

void MeshData::AddGable(const Vector3& base, const Vector3& s, float yawDegrees) {
    float yaw = yawDegrees * 0.017453292f;
    Vector3 r{std::cos(yaw), 0, -std::sin(yaw)}, f{std::sin(yaw), 0, std::cos(yaw)}, u{0, 1, 0};
    Vector3 hx = r * (s.x * 0.5f), hz = f * (s.z * 0.5f), top = u * s.y;
    // The ridge is a block whose two top corners on each end met.
    Vector3 p[8] = {base - hx - hz, base + hx - hz, base + hx + hz, base - hx + hz,
                    base + top - hz, base + top - hz, base + top + hz, base + top + hz};
    AddHull(p);
}

// The comment must be a single line, as text after a line break would no longer be commented out.
std::string WriteObj(const MeshData& m, const std::string& comment) {
    std::string out = "# " + comment + "\n";
    char line[160];
    // A shade count that does not match the vertices drops the colours altogether instead of
    // pairing them wrongly.
    const bool shaded = m.shade.size() == m.positions.size();
    for (size_t i = 0; i < m.positions.size(); ++i) {
        const Vector3& p = m.positions[i];
        if (shaded) {
            const double s = double(m.shade[i]);
            std::snprintf(line, sizeof line, "v %.3f %.3f %.3f %.2f %.2f %.2f\n", double(p.x), double(p.y), double(p.z), s, s, s);
        } else {
            std::snprintf(line, sizeof line, "v %.3f %.3f %.3f\n", double(p.x), double(p.y), double(p.z));
        }
        out += line;
    }
    for (auto& t : m.uvs) {
        std::snprintf(line, sizeof line, "vt %.4f %.4f\n", double(t.x), double(t.y));
        out += line;
    }
    for (auto& n : m.normals) {
        std::snprintf(line, sizeof line, "vn %.4f %.4f %.4f\n", double(n.x), double(n.y), double(n.z));
        out += line;
    }
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        // OBJ counts from 1, so the triangle 0, 1, 2 is written as 1/1/1 2/2/2 3/3/3.
        uint32_t a = m.indices[i] + 1, b = m.indices[i + 1] + 1, c = m.indices[i + 2] + 1;
        std::snprintf(line, sizeof line, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c);
        out += line;
    }
    return out;
}

}  // namespace trackbuilder
