#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace rl {

// A triangle mesh as stored in a Wavefront OBJ file: one index per corner into shared streams
// (positions, normals and texture coordinates are welded per "v/vt/vn" triple).
struct ObjMesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // empty, or one per position
    std::vector<Vector2> uvs;      // empty, or one per position
    std::vector<Color> colors;     // empty, or one per position ("v x y z r g b"; white where a line has none)
    std::vector<uint32_t> indices;
};

class ObjFile {
public:
    // Parses OBJ text (triangles and convex polygons; "v" with an optional colour, "vt", "vn", "f"); nullptr with error set
    // when the text is malformed or an index is out of range.
    static std::shared_ptr<ObjMesh> Parse(const std::string& text, std::string& error);
    // The mesh of an asset ("Meshes/Tracks/HarbourCoast/road.obj"), read once and shared; nullptr
    // (logged) when the name is refused, the file is missing or it does not parse.
    static std::shared_ptr<const ObjMesh> LoadAsset(const std::string& assetPath);
    static void ClearCache();
};

}  // namespace rl
