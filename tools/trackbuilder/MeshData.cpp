#include "tools/trackbuilder/MeshData.h"

#include <cmath>
#include <cstdio>

namespace trackbuilder {

void MeshData::Append(const MeshData& other) {
    uint32_t base = uint32_t(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

void MeshData::AddBox(const Vector3& c, const Vector3& s, float yawDegrees) {
    float yaw = yawDegrees * 0.017453292f;
    float cs = std::cos(yaw), sn = std::sin(yaw);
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
        float su = std::fabs(Vector3::Dot(f.u, s)), sv = std::fabs(Vector3::Dot(f.v, s));
        Vector3 n = rot(f.n);
        uint32_t a = AddVertex(c + rot(centre - du - dv), n, {0, 0});
        uint32_t b = AddVertex(c + rot(centre + du - dv), n, {su, 0});
        uint32_t cc = AddVertex(c + rot(centre + du + dv), n, {su, sv});
        uint32_t d = AddVertex(c + rot(centre - du + dv), n, {0, sv});
        AddQuad(a, d, cc, b);
    }
}

void MeshData::AddCylinder(const Vector3& base, float r0, float r1, float height, int sides) {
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

std::string WriteObj(const MeshData& m, const std::string& comment) {
    std::string out = "# " + comment + "\n";
    char line[160];
    for (auto& p : m.positions) {
        std::snprintf(line, sizeof line, "v %.3f %.3f %.3f\n", double(p.x), double(p.y), double(p.z));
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
        uint32_t a = m.indices[i] + 1, b = m.indices[i + 1] + 1, c = m.indices[i + 2] + 1;
        std::snprintf(line, sizeof line, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, b, b, b, c, c, c);
        out += line;
    }
    return out;
}

}  // namespace trackbuilder
