#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace rl {

// A range of the index list drawn with one material.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// A part of a wide mesh's triangles, culled and drawn on its own: a range of the drawn index order
// with the box around its triangles (model space).
struct MeshChunk {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Bounds bounds;
};

// Triangles in model space: clockwise seen from the front (left-handed world), with optional
// normals, texture coordinates and vertex colours. Edit the lists, then call Changed(): the GPU copy
// is refreshed when the mesh is next drawn, so a mesh edited many times in a frame uploads once.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string n) : name(std::move(n)) {}
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // empty or one per vertex
    std::vector<Vector2> uv;       // empty or one per vertex
    std::vector<Color> colors;     // empty or one per vertex
    std::vector<uint32_t> indices; // three per triangle
    std::vector<SubMesh> subMeshes;  // empty: one sub-mesh over all indices
    // The same shape with fewer sides, drawn instead where every vertex is shaded on the CPU; may be empty.
    std::shared_ptr<Mesh> coarse;

    // A mesh whose lists are filled from a file only when first needed (bounds, chunks, drawing):
    // RenderAssets makes such meshes while nobody watches, so scenery nobody draws is never read.
    // fill gets the mesh with its name and fills the lists (and calls Changed). Code that reads the
    // lists directly calls Load first.
    void LoadLater(void (*fill)(Mesh&));
    bool LoadPending() const { return fill_ != nullptr; }
    void Load() const {
        if (fill_) RunFill();
    }

    // Marks the lists as edited and recomputes the bounds (a pending load is dropped: the lists as
    // edited are the mesh now).
    void Changed();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    const Bounds& LocalBounds() const {
        Load();
        return bounds_;
    }
    uint64_t Version() const {
        Load();
        return version_;
    }
    size_t SubMeshCount() const {
        Load();
        return subMeshes.empty() ? 1 : subMeshes.size();
    }
    SubMesh GetSubMesh(size_t i) const;
    size_t TriangleCount() const {
        Load();
        return indices.size() / 3;
    }
    // Index lists that point past the vertices are refused at upload (logged once per version).
    bool Valid() const;

    // Meshes of one sub-mesh spread over more than one kChunkSize square (a track's terrain,
    // barriers, trees) are cut into chunks so cameras draw only the parts they see; empty for
    // everything else. Chunks list triangles in the order the GPU copy holds them, which differs
    // from indices (sub-mesh 0 still draws all of them).
    static constexpr float kChunkSize = 100.0f;
    static constexpr size_t kChunkMinTriangles = 1024;
    const std::vector<MeshChunk>& Chunks() const;
    // The index list as the GPU copy holds it: chunk by chunk when chunked, each chunk over its
    // own run of the GPU's vertices; DrawnVertex maps such an index back to the mesh's vertex.
    const std::vector<uint32_t>& DrawnIndices() const {
        Load();
        return Chunks().empty() ? indices : chunkOrder_;
    }
    uint32_t DrawnVertex(uint32_t drawnIndex) const;
    // Index range of a sub-mesh, or of one of its chunks when chunk >= 0.
    SubMesh Range(size_t subMesh, int chunk) const;

    // GL side: uploads when the version changed, then draws one sub-mesh (or one chunk of it).
    // Needs a GL context.
    void DrawSubMesh(size_t subMesh, int chunk = -1);
    uint64_t UploadCount() const { return uploads_; }

private:
    void RunFill() const;
    mutable void (*fill_)(Mesh&) = nullptr;
    bool Upload();
    void CutIntoChunks() const;
    Bounds bounds_;
    mutable std::vector<MeshChunk> chunks_;
    mutable std::vector<uint32_t> chunkOrder_;     // indices regrouped by chunk; empty when not chunked
    mutable std::vector<uint32_t> chunkVertices_;  // mesh vertex of each GPU vertex when chunked
    mutable uint64_t chunkedVersion_ = 0;
    uint64_t version_ = 1;
    uint64_t uploadedVersion_ = 0;
    uint64_t refusedVersion_ = 0;
    uint64_t uploads_ = 0;
    uint32_t vao_ = 0, vbo_ = 0, ebo_ = 0, generation_ = 0;
};

}  // namespace rl
