#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace trackbuilder {

using rl::Vector2;
using rl::Vector3;

// A triangle mesh built on the CPU: one vertex stream, counter-clockwise... seen from the front in a
// left-handed world this means clockwise winding; we keep the winding the renderer expects: triangles
// listed so that cross(b - a, c - a) points along the face normal.
struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;

    uint32_t AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return uint32_t(positions.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // Quad a-b-c-d in order round its edge.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
    void Append(const MeshData& other);
    size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return indices.empty(); }

    // A box with its own flat-shaded faces, centred at c, rotated by yawDegrees about +Y.
    void AddBox(const Vector3& c, const Vector3& size, float yawDegrees = 0);
    // An upright cylinder (or cone when topRadius is 0) standing on base.
    void AddCylinder(const Vector3& base, float bottomRadius, float topRadius, float height, int sides);
};

// Writes a Wavefront OBJ text with fixed precision so the same mesh gives the same bytes.
std::string WriteObj(const MeshData& mesh, const std::string& comment);

}  // namespace trackbuilder
