#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace rl {

class Texture;

// One UI vertex: screen pixels from the bottom-left corner, texture coordinates, colour (bytes).
struct UiVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

uint8_t ColorByte(float v);  // 0..1 to 0..255, clamped
UiVertex MakeVertex(Vector2 position, Vector2 uv, const Color& c);
Color Multiply(const Color& a, const Color& b);

// Triangles of one graphic with the one texture they sample (none: plain colour).
struct UiGeometry {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::shared_ptr<Texture> texture;

    void Clear() { vertices.clear(), indices.clear(), texture.reset(); }
    // A quad from the bottom-left corner (p0, uv0) to the top-right one (p1, uv1).
    void AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
};

// Everything the UI draws in one frame: geometry in drawing order, cut into runs that share a
// texture (one draw call each).
class UiMesh {
public:
    struct Batch {
        std::shared_ptr<Texture> texture;
        uint32_t firstIndex;
        uint32_t indexCount;
    };
    void Clear() { vertices_.clear(), indices_.clear(), batches_.clear(); }
    void Append(const UiGeometry& g);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<Batch>& Batches() const { return batches_; }

private:
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
};

}  // namespace rl
