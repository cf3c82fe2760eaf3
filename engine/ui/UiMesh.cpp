/*
 * Turns quads and triangles into indexed vertices and joins the geometry of many graphics into one
 * mesh. Each UiGeometry numbers its vertices from zero; UiMesh::Append shifts those indices and
 * extends or opens a batch.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace rl {

// Clamping first keeps the cast in range; 0.5 gives 127.5, which rounds to 128.
uint8_t ColorByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

UiVertex MakeVertex(Vector2 p, Vector2 uv, const Color& c) {
    return {p.x, p.y, uv.x, uv.y, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)};
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void UiGeometry::AddQuad(Vector2 p0, Vector2 p1, Vector2 uv0, Vector2 uv1, const Color& c) {
    auto base = uint32_t(vertices.size());
    vertices.push_back(MakeVertex(p0, uv0, c));
    vertices.push_back(MakeVertex({p1.x, p0.y}, {uv1.x, uv0.y}, c));
    vertices.push_back(MakeVertex(p1, uv1, c));
    vertices.push_back(MakeVertex({p0.x, p1.y}, {uv0.x, uv1.y}, c));
    // Two triangles share the diagonal from p0 to p1.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void UiGeometry::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    auto base = uint32_t(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    for (uint32_t i : {0u, 1u, 2u}) indices.push_back(base + i);
}

void UiMesh::Append(const UiGeometry& g) {
    if (g.indices.empty()) return;
    auto base = uint32_t(vertices_.size());
    vertices_.insert(vertices_.end(), g.vertices.begin(), g.vertices.end());
    auto first = uint32_t(indices_.size());
    // With 4 vertices already in the mesh, the new geometry's index 0 becomes 4.
    for (uint32_t i : g.indices) indices_.push_back(base + i);
    // Only the last batch may grow: joining an earlier one with the same texture would draw this
    // geometry beneath graphics that came before it.
    if (!batches_.empty() && batches_.back().texture == g.texture) batches_.back().indexCount += uint32_t(g.indices.size());
    else batches_.push_back({g.texture, first, uint32_t(g.indices.size())});
}

}  // namespace rl
