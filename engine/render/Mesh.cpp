/*
 * Holds triangle geometry on the CPU, cuts large meshes without several submeshes into squares on
 * the XZ plane, and uploads the result to GL buffers for drawing. Changed raises version_; the
 * chunks, the uploaded copy and a refusal each remember the version they belong to and are redone
 * on demand when it moves. Code that edits the geometry lists must therefore call Changed, or old
 * bounds, chunks and buffers stay in use.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

namespace rl {

Mesh::~Mesh() {
    // Handles from an earlier context generation could name other objects in the current one, so
    // they are not deleted there.
    if (vao_ && GlContext::Alive() && generation_ == GlContext::Generation()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ebo_);
    }
}

void Mesh::LoadLater(void (*fill)(Mesh&)) { fill_ = fill; }

void Mesh::RunFill() const {
    // Taken and cleared before the call, so no fill is pending while it calls back into the mesh.
    void (*fill)(Mesh&) = fill_;
    fill_ = nullptr;
    // Meshes live in shared pointers to non-const meshes; only reading callers see them as const.
    fill(const_cast<Mesh&>(*this));
}

void Mesh::Changed() {
    // Drops a fill still pending, which could otherwise run later over the geometry just set.
    fill_ = nullptr;
    ++version_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // The box starts at a real vertex; starting at the origin would stretch it to include that
    // point.
    Bounds b{vertices[0], {}};
    for (auto& v : vertices) b.Encapsulate(v);
    bounds_ = b;
}

void Mesh::RecalculateNormals() {
    Load();
    normals.assign(vertices.size(), Vector3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise from the front: cross(b - a, c - a) points out of the front face.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles weigh more at shared vertices.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) n = n.Normalized();
    Changed();
}

const std::vector<MeshChunk>& Mesh::Chunks() const {
    Load();
    if (chunkedVersion_ != version_) CutIntoChunks();
    return chunks_;
}

void Mesh::CutIntoChunks() const {
    // Recorded before the early returns, so a mesh left whole is not examined again until its
    // version changes.
    chunkedVersion_ = version_;
    chunks_.clear();
    chunkOrder_.clear();
    chunkVertices_.clear();
    // No chunks means the mesh is drawn whole. Valid() matters here because the loops below index
    // vertices unchecked.
    if (subMeshes.size() > 1 || TriangleCount() < kChunkMinTriangles || !Valid()) return;
    Vector3 lo = bounds_.Min();
    int cellsX = std::max(1, int(std::ceil(bounds_.Size().x / kChunkSize)));
    int cellsZ = std::max(1, int(std::ceil(bounds_.Size().z / kChunkSize)));
    if (cellsX * cellsZ == 1) return;
    // Each triangle goes to the square under its centre; squares with no triangles make no chunk.
    size_t triangles = TriangleCount();
    std::vector<int> cellOf(triangles);
    std::vector<uint32_t> perCell(size_t(cellsX * cellsZ), 0);
    for (size_t t = 0; t < triangles; ++t) {
        Vector3 c = (vertices[indices[t * 3]] + vertices[indices[t * 3 + 1]] + vertices[indices[t * 3 + 2]]) / 3.0f;
        // The clamp keeps a centre on the far edge inside the grid: with 3 cells, an offset of
        // exactly 3 x kChunkSize gives 3 and becomes 2.
        int x = std::clamp(int((c.x - lo.x) / kChunkSize), 0, cellsX - 1);
        int z = std::clamp(int((c.z - lo.z) / kChunkSize), 0, cellsZ - 1);
        cellOf[t] = z * cellsX + x;
        ++perCell[size_t(cellOf[t])];
    }
    // A counting sort by cell: counts 2, 0, 3 give starts 0, 2, 2, so the third cell fills
    // triangle slots 2 to 4.
    std::vector<uint32_t> start(perCell.size(), 0);
    for (size_t i = 1; i < perCell.size(); ++i) start[i] = start[i - 1] + perCell[i - 1];
    chunkOrder_.resize(indices.size());
    std::vector<uint32_t> next = start;
    std::vector<Bounds> boxes(perCell.size());
    for (size_t t = 0; t < triangles; ++t) {
        size_t cell = size_t(cellOf[t]);
        uint32_t at = next[cell]++;
        for (int k = 0; k < 3; ++k) {
            uint32_t v = indices[t * 3 + size_t(k)];
            chunkOrder_[size_t(at) * 3 + size_t(k)] = v;
            if (at == start[cell] && k == 0) boxes[cell] = {vertices[v], {}};
            else boxes[cell].Encapsulate(vertices[v]);
        }
    }
    for (size_t i = 0; i < perCell.size(); ++i)
        if (perCell[i]) chunks_.push_back({start[i] * 3, perCell[i] * 3, boxes[i]});
    // Each chunk gets its own run of vertices (those on a border are copied): a draw then touches
    // only the vertices it uses, where a software renderer would shade every vertex between the
    // lowest and the highest index it is given.
    std::vector<uint32_t> seenIn(vertices.size(), UINT32_MAX), renamed(vertices.size(), 0);
    chunkVertices_.clear();
    for (uint32_t c = 0; c < uint32_t(chunks_.size()); ++c) {
        const MeshChunk& ch = chunks_[c];
        for (uint32_t i = ch.firstIndex; i < ch.firstIndex + ch.indexCount; ++i) {
            uint32_t v = chunkOrder_[i];
            // seenIn holds the last chunk that used v, so it needs no reset between chunks. If
            // chunk 0 uses vertices 5, 9, 5, its indices become 0, 1, 0; when chunk 1 uses 9, that
            // vertex is copied to a new slot, 2.
            if (seenIn[v] != c) {
                seenIn[v] = c;
                renamed[v] = uint32_t(chunkVertices_.size());
                chunkVertices_.push_back(v);
            }
            chunkOrder_[i] = renamed[v];
        }
    }
}

// Maps an index in the uploaded vertex order back to one in vertices. Only a chunked mesh gets the
// range check.
uint32_t Mesh::DrawnVertex(uint32_t drawn) const {
    if (Chunks().empty()) return drawn;
    return drawn < chunkVertices_.size() ? chunkVertices_[drawn] : UINT32_MAX;
}

SubMesh Mesh::Range(size_t subMesh, int chunk) const {
    // A negative chunk asks for the whole submesh. That also suits a chunked mesh, since
    // chunkOrder_ is as long as indices.
    if (chunk < 0) return GetSubMesh(subMesh);
    const std::vector<MeshChunk>& c = Chunks();
    if (subMesh != 0 || size_t(chunk) >= c.size()) return {};
    return {c[size_t(chunk)].firstIndex, c[size_t(chunk)].indexCount};
}

SubMesh Mesh::GetSubMesh(size_t i) const {
    Load();
    if (subMeshes.empty()) return {0, uint32_t(indices.size())};
    return i < subMeshes.size() ? subMeshes[i] : SubMesh{};
}

bool Mesh::Valid() const {
    Load();
    for (uint32_t i : indices)
        if (i >= vertices.size()) return false;
    // Widened to size_t so that a huge first index plus count cannot wrap round and pass.
    for (auto& s : subMeshes)
        if (size_t(s.firstIndex) + s.indexCount > indices.size()) return false;
    return (normals.empty() || normals.size() == vertices.size()) && (uv.empty() || uv.size() == vertices.size()) &&
           (colors.empty() || colors.size() == vertices.size());
}

bool Mesh::Upload() {
    if (vao_ && generation_ != GlContext::Generation()) vao_ = vbo_ = ebo_ = 0;
    if (vao_ && uploadedVersion_ == version_) return true;
    // A bad mesh is logged once per version, not at every draw.
    if (refusedVersion_ == version_) return false;
    if (!Valid()) {
        Log::Error(Str("Mesh \"", name, "\" has indices or attribute lists that do not match its ", vertices.size(),
                       " vertices; it is not drawn"));
        refusedVersion_ = version_;
        return false;
    }
    if (!vao_) {
        generation_ = GlContext::Generation();
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        // Twelve floats per vertex: position at 0, normal at 3, uv at 6, colour at 8. The fill
        // loop below must keep this layout.
        const GLsizei stride = 12 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8 * sizeof(float)));
    } else {
        // The vertex array remembers its element buffer, so only the array buffer needs binding
        // again.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    const bool chunked = !Chunks().empty();
    const size_t count = chunked ? chunkVertices_.size() : vertices.size();
    std::vector<float> data(count * 12);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = chunked ? chunkVertices_[k] : k;
        float* d = &data[k * 12];
        Vector3 n = normals.empty() ? Vector3{0, 1, 0} : normals[i];
        Vector2 t = uv.empty() ? Vector2{} : uv[i];
        Color c = colors.empty() ? Color::White() : colors[i];
        d[0] = vertices[i].x, d[1] = vertices[i].y, d[2] = vertices[i].z;
        d[3] = n.x, d[4] = n.y, d[5] = n.z;
        d[6] = t.x, d[7] = t.y;
        d[8] = c.r, d[9] = c.g, d[10] = c.b, d[11] = c.a;
    }
    // Meshes edited every frame stream; the rest are written once and only read.
    GLenum usage = uploads_ > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const std::vector<uint32_t>& order = DrawnIndices();
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(order.size() * sizeof(uint32_t)), order.data(), usage);
    glBindVertexArray(0);
    uploadedVersion_ = version_;
    ++uploads_;
    return true;
}

void Mesh::DrawSubMesh(size_t subMesh, int chunk) {
    Load();
    if (!Upload()) return;
    SubMesh s = Range(subMesh, chunk);
    // Range returns an empty range for an unknown submesh or chunk.
    if (!s.indexCount) return;
    glBindVertexArray(vao_);
    // The offset is in bytes: first index 300 starts at byte 1200.
    glDrawElements(GL_TRIANGLES, GLsizei(s.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(size_t(s.firstIndex) * sizeof(uint32_t)));
    glBindVertexArray(0);
}

}  // namespace rl
