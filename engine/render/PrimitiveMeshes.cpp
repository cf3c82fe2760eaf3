/*
 * Builds the basic shapes as meshes with normals and texture coordinates. The Make functions
 * describe a surface to AddGrid, with AddDisc for flat caps, and pass the result to Finish, which
 * fixes the triangle winding from the normals and marks the mesh changed. Shape code therefore
 * needs correct normals but need not care about triangle order. The named shapes are built once on
 * first use and shared by all callers, so an edit to one shows everywhere it is used. Coarse maps
 * some of those shared meshes to versions with fewer sides.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>

namespace rl {

namespace {

constexpr float kPi = 3.14159265358979f;

// Makes every triangle clockwise seen from the side its vertex normals point to.
void OrientToNormals(Mesh& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // For an upward disc the first triangle's cross product points down, so the dot product is
        // negative and two corners swap; the downward disc keeps its order. A triangle without
        // area gives 0 and is left alone.
        Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (Vector3::Dot(face, n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

void AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 t) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(t);
}

// A grid of (cols + 1) x (rows + 1) vertices from a surface function, two triangles per cell.
template <class Fn>
void AddGrid(Mesh& m, int cols, int rows, Fn&& surface) {
    // Offsets the indices so that several grids can share a mesh. cols and rows must be at least
    // 1, since u and v divide by them.
    uint32_t base = uint32_t(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            float u = float(c) / float(cols), v = float(r) / float(rows);
            Vector3 p, n;
            surface(u, v, p, n);
            AddVertex(m, p, n, {u, v});
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // A row holds cols + 1 vertices: with cols 2 and base 0, the cell at row 1, column 0
            // uses vertices 3, 4, 6 and 7.
            uint32_t i0 = base + uint32_t(r * (cols + 1) + c), i1 = i0 + 1, i2 = i0 + uint32_t(cols + 1), i3 = i2 + 1;
            m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
        }
}

void AddDisc(Mesh& m, float radius, float y, bool up, int segments) {
    Vector3 n{0, up ? 1.0f : -1.0f, 0};
    uint32_t centre = uint32_t(m.vertices.size());
    AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
    // The last rim vertex repeats the first, so the triangles need no wrap-around index.
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / float(segments);
        AddVertex(m, {std::cos(a) * radius, y, std::sin(a) * radius}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) m.indices.insert(m.indices.end(), {centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s)});
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    OrientToNormals(*m);
    m->Changed();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> PrimitiveMeshes::MakeSphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>("Sphere");
    AddGrid(*m, segments, rings, [&](float u, float v, Vector3& p, Vector3& n) {
        // phi runs from the bottom pole to the top. The columns at u 0 and 1 share positions but
        // keep their own texture coordinates, so a texture can wrap without running backwards in
        // the last cell.
        float theta = u * 2 * kPi, phi = v * kPi;
        n = {std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
        p = n * radius;
    });
    return Finish(m);
}

std::shared_ptr<Mesh> PrimitiveMeshes::MakeCapsule(float radius, float height, int segments, int rings) {
    auto m = std::make_shared<Mesh>("Capsule");
    // Half the length of the straight side: radius 0.5 and height 2 give 0.5. A height of at most
    // twice the radius gives 0, which leaves a sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    // Lower cap, side, upper cap: one grid with the equator rows stretched apart.
    AddGrid(*m, segments, rings * 2 + 1, [&](float u, float v, Vector3& p, Vector3& n) {
        int rows = rings * 2 + 1;
        // Recovers the whole row number from v; rounding absorbs the float error of the division
        // in AddGrid.
        int r = int(std::lround(v * float(rows)));
        // With rings 8, rows 0 to 8 form the lower cap and 9 to 17 the upper. Rows 8 and 9 both
        // lie on the equator, one at -half and one at +half, and the cells between them are the
        // side.
        float phi = r <= rings ? float(r) / float(rings) * kPi * 0.5f : kPi * 0.5f + float(r - rings - 1) / float(rings) * kPi * 0.5f;
        float theta = u * 2 * kPi;
        n = {std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
        p = n * radius + Vector3{0, r <= rings ? -half : half, 0};
    });
    return Finish(m);
}

std::shared_ptr<Mesh> PrimitiveMeshes::MakeCylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>("Cylinder");
    float h = height * 0.5f;
    AddGrid(*m, segments, 1, [&](float u, float v, Vector3& p, Vector3& n) {
        float a = u * 2 * kPi;
        n = {std::cos(a), 0, std::sin(a)};
        p = {n.x * radius, -h + v * height, n.z * radius};
    });
    // The caps have their own rim vertices, because their normals differ from the side's and the
    // edge must stay sharp.
    AddDisc(*m, radius, h, true, segments);
    AddDisc(*m, radius, -h, false, segments);
    return Finish(m);
}

std::shared_ptr<Mesh> PrimitiveMeshes::MakeRoundedCube(float bevel, int segments) {
    auto m = std::make_shared<Mesh>("RoundedCube");
    // bevel must be above 0, or a point can coincide with its core and have no normal direction,
    // and at most 0.5, or the clamp limits cross over.
    const float inner = 0.5f - bevel;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Each face's grid has flat middle cells and `segments` cells curving round each edge: a point
    // of the unit cube is pulled onto the inner box, then pushed out by the bevel along the way out.
    const int cells = 2 * segments + 1;
    // With bevel 0.2 and segments 4 there are 9 cells: c 0 gives -0.5, 4 gives -0.3, 5 gives 0.3
    // and 9 gives 0.5, so the one middle cell spans the flat part.
    auto coord = [&](int c) {
        if (c <= segments) return -0.5f + (0.5f - inner) * float(c) / float(segments);
        if (c >= cells - segments) return inner + (0.5f - inner) * float(c - (cells - segments)) / float(segments);
        return -inner + 2 * inner * float(c - segments) / float(cells - 2 * segments);
    };
    for (const Vector3& n : axes) {
        Vector3 a = std::abs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 b = Vector3::Cross(n, a);
        AddGrid(*m, cells, cells, [&](float u, float v, Vector3& p, Vector3& nn) {
            Vector3 q = n * 0.5f + a * coord(int(std::lround(u * float(cells)))) + b * coord(int(std::lround(v * float(cells))));
            // core is the nearest point of the inner box. With bevel 0.2, the cube corner at 0.5
            // on each axis has its core at 0.3 and ends near 0.415, while a point in the middle of
            // a face stays at 0.5.
            Vector3 core{std::clamp(q.x, -inner, inner), std::clamp(q.y, -inner, inner), std::clamp(q.z, -inner, inner)};
            nn = (q - core).Normalized();
            p = core + nn * bevel;
        });
    }
    return Finish(m);
}

std::shared_ptr<Mesh> PrimitiveMeshes::MakePlane(float sizeX, float sizeZ, int cellsX, int cellsZ) {
    auto m = std::make_shared<Mesh>("Plane");
    AddGrid(*m, cellsX, cellsZ, [&](float u, float v, Vector3& p, Vector3& n) {
        p = {(u - 0.5f) * sizeX, 0, (v - 0.5f) * sizeZ};
        n = {0, 1, 0};
    });
    return Finish(m);
}

std::shared_ptr<Mesh> PrimitiveMeshes::Cube() {
    static auto cube = [] {
        auto m = std::make_shared<Mesh>("Cube");
        const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vector3& n : axes) {
            // Picks an axis not parallel to the normal, so the cross product below cannot be zero.
            Vector3 a = std::abs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
            Vector3 b = Vector3::Cross(n, a);
            // Each face adds its own 4 vertices, 24 in all, so normals stay flat across the edges.
            AddGrid(*m, 1, 1, [&](float u, float v, Vector3& p, Vector3& nn) {
                p = n * 0.5f + a * (u - 0.5f) + b * (v - 0.5f);
                nn = n;
            });
        }
        return Finish(m);
    }();
    return cube;
}

std::shared_ptr<Mesh> PrimitiveMeshes::RoundedCube() {
    static auto s = MakeRoundedCube(0.2f, 4);
    return s;
}
std::shared_ptr<Mesh> PrimitiveMeshes::Sphere() {
    static auto s = MakeSphere(0.5f, 32, 16);
    return s;
}
std::shared_ptr<Mesh> PrimitiveMeshes::Cylinder() {
    static auto s = MakeCylinder(0.5f, 2.0f, 32);
    return s;
}
std::shared_ptr<Mesh> PrimitiveMeshes::Capsule() {
    static auto s = MakeCapsule(0.5f, 2.0f, 32, 8);
    return s;
}
std::shared_ptr<Mesh> PrimitiveMeshes::Plane() {
    static auto s = MakePlane(10, 10, 10, 10);
    return s;
}
std::shared_ptr<Mesh> PrimitiveMeshes::Quad() {
    static auto q = [] {
        auto m = std::make_shared<Mesh>("Quad");
        AddGrid(*m, 1, 1, [](float u, float v, Vector3& p, Vector3& n) {
            p = {u - 0.5f, v - 0.5f, 0};
            n = {0, 0, -1};
        });
        return Finish(m);
    }();
    return q;
}

// Matches by address, so a mesh from a Make function gets nullptr even with equal sizes, as do the
// shared Cube, Plane and Quad. Overall sizes match the full shapes, while the sphere drops from
// 1024 triangles to 192. The static pointers keep ownership; callers must not delete the result.
Mesh* PrimitiveMeshes::Coarse(const Mesh* shared) {
    static auto sphere = MakeSphere(0.5f, 12, 8);
    static auto cylinder = MakeCylinder(0.5f, 2.0f, 12);
    static auto capsule = MakeCapsule(0.5f, 2.0f, 12, 3);
    static auto rounded = MakeRoundedCube(0.2f, 1);
    if (shared == RoundedCube().get()) return rounded.get();
    if (shared == Sphere().get()) return sphere.get();
    if (shared == Cylinder().get()) return cylinder.get();
    if (shared == Capsule().get()) return capsule.get();
    return nullptr;
}

// The match is exact and case-sensitive; other names give nullptr, which callers must handle.
std::shared_ptr<Mesh> PrimitiveMeshes::ByName(const std::string& name) {
    if (name == "Cube") return Cube();
    if (name == "RoundedCube") return RoundedCube();
    if (name == "Sphere") return Sphere();
    if (name == "Cylinder") return Cylinder();
    if (name == "Capsule") return Capsule();
    if (name == "Plane") return Plane();
    if (name == "Quad") return Quad();
    return nullptr;
}

}  // namespace rl
