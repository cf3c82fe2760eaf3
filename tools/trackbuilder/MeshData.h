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
    // Light baked per vertex (see LightBake.h), multiplied into the surface colour; empty: none.
    std::vector<float> shade;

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

    // A flat-shaded triangle; its normal is cross(b - a, c - a).
    void AddFlatTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    // A closed six-faced block from its eight corners, flat-shaded: corners 0-3 the bottom and 4-7
    // the top, each ring in the order -x-z, +x-z, +x+z, -x+z of an unmirrored frame. Jittered
    // corners make rocks; two corners made one make a bow.
    void AddHull(const Vector3 (&corners)[8]);
    // A box along the axes right, up, forward (unit, unmirrored), centred at c.
    void AddFrameBox(const Vector3& c, const Vector3& size, const Vector3& right, const Vector3& up, const Vector3& forward);
    // The same box for a collider only: eight shared corners, no shading.
    void AddCollisionBox(const Vector3& c, const Vector3& size, const Vector3& right, const Vector3& up, const Vector3& forward);
    // A tube from a to b, radius ra at a and rb at b (0: a point), with flat caps at both ends.
    void AddTube(const Vector3& a, const Vector3& b, float ra, float rb, int sides);
    // A gable roof: a triangular prism of the given size whose ridge runs along its own z, rotated
    // by yawDegrees; base is the middle of its floor.
    void AddGable(const Vector3& base, const Vector3& size, float yawDegrees);
};

// Writes a Wavefront OBJ text with fixed precision so the same mesh gives the same bytes; a baked
// shade goes into each vertex line as its grey colour.
std::string WriteObj(const MeshData& mesh, const std::string& comment);

}  // namespace trackbuilder
