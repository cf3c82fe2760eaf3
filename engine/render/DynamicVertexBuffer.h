#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rl {

enum class PrimitiveKind { Triangles, TriangleStrip, Lines, Points };

// One vertex attribute: shader location, float count, byte offset in the vertex; byte attributes
// (colours) are normalised to 0..1.
struct VertexAttribute {
    uint32_t location;
    int components;
    size_t offset;
    bool normalizedBytes = false;
};

// A vertex array with one vertex buffer and an optional index buffer, refilled whenever the caller
// likes (UI quads, particles, text). Needs a current GL context.
class DynamicVertexBuffer {
public:
    DynamicVertexBuffer(size_t stride, std::vector<VertexAttribute> attributes);
    ~DynamicVertexBuffer();
    DynamicVertexBuffer(const DynamicVertexBuffer&) = delete;
    DynamicVertexBuffer& operator=(const DynamicVertexBuffer&) = delete;

    void SetVertices(const void* data, size_t vertexCount);
    void SetIndices(const uint32_t* indices, size_t count);
    size_t VertexCount() const { return vertexCount_; }
    size_t IndexCount() const { return indexCount_; }
    // Draws count elements from first (indices when present, vertices otherwise); count 0 means all.
    void Draw(PrimitiveKind kind, size_t first = 0, size_t count = 0);

private:
    void Make();
    size_t stride_;
    std::vector<VertexAttribute> attributes_;
    uint32_t vao_ = 0, vbo_ = 0, ebo_ = 0;
    uint32_t generation_ = 0;
    size_t vertexCount_ = 0, indexCount_ = 0;
    size_t vboCapacity_ = 0, eboCapacity_ = 0;
};

}  // namespace rl
