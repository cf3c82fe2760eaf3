#pragma once
// A static triangle mesh shape (engine internal). Bullet's own tree walk costs the same for a bike
// or a wheel ray as for a query spanning the whole track, since the tree spans the track; this shape
// answers box and ray queries from a flat grid of cells laid over the tree's leaves, so a query meets
// only the leaves under it. It hands the callback exactly the triangles the tree walk would, in the
// tree's order: each leaf's quantised box is tested as the walk tests it, and every cell lists its
// leaves in tree order. Contacts and ray hits are therefore the same as with the plain tree shape,
// which still serves sphere sweeps.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace rl {

// The triangle arrays live inside the shape that reads them, so the two always die together.
struct MeshArrays {
    std::vector<float> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray arrays;
    MeshArrays(const std::vector<Vector3>& v, const std::vector<int>& t, const Vector3& scale);
};

class GriddedMeshShape : private MeshArrays, public btBvhTriangleMeshShape {
public:
    // Triangles must index the vertices (three per triangle); scale is baked into the vertices.
    GriddedMeshShape(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, const Vector3& scale);

    // The tree walk's triangles for a box (contacts, continuous collision), from the grid.
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;
    // The triangles Bullet's ray walk of the tree visits for this local-space segment, in its order.
    void Raycast(btTriangleCallback* callback, const btVector3& from, const btVector3& to) const;
    void setLocalScaling(const btVector3& scaling) override;
    void setMargin(btScalar margin) override {
        btBvhTriangleMeshShape::setMargin(margin);
        boundsKnown_ = false;
    }
    // Whether processAllTriangles would report any triangle for this box (always true when the
    // grid could not be laid).
    bool AnyTriangleIn(const btVector3& aabbMin, const btVector3& aabbMax) const;

    // Calls f(lo, hi) with every leaf's box in the shape's space, as the ray walk's slab test sees
    // it: a segment missing all of them meets no triangle of this shape. Only when Gridded().
    template <class F>
    void ForEachLeafBox(const F& f) const {
        for (const Leaf& l : leaves_) f(tree_->unQuantize(l.qmin), tree_->unQuantize(l.qmax));
    }

    // getAabb for this pose, remembered for the last pose asked (a still mesh is asked for the
    // same one by every body near it, every step).
    void BoundsAt(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const;

    // A number no other laying of any shape's leaves has had (a shape at a freed one's address
    // gets a new one): what was worked out from the leaves holds while it stays the same.
    uint64_t Generation() const { return generation_; }

    // False when the grid could not be laid (the plain tree walk then serves every query).
    bool Gridded() const { return !cellStart_.empty(); }
    size_t CellCount() const { return cellStart_.empty() ? 0 : cellStart_.size() - 1; }

    // Set on every shape of this kind, so ray queries can tell it from other meshes without a cast.
    static constexpr int kUserIndex = 0x4D475244;

private:
    struct Leaf {
        unsigned short qmin[3], qmax[3];
        int triangle;
    };
    void BuildGrid();
    // Appends the ranks (tree order) of the leaves listed in cells [x0,x1] x [z0,z1] that pass;
    // with dedupe, each leaf once per query (NewQuery starts one).
    template <class Pass>
    void Collect(int x0, int x1, int z0, int z1, unsigned ymin, unsigned ymax, bool dedupe, const Pass& pass,
                 std::vector<uint32_t>& out) const;
    void NewQuery() const;
    void Report(btTriangleCallback* callback, int triangle) const;

    const btQuantizedBvh* tree_ = nullptr;
    std::vector<Leaf> leaves_;           // every triangle's leaf, in tree order
    std::vector<uint32_t> cellStart_;    // cellsX_ * cellsZ_ + 1 offsets into cellLeaves_
    std::vector<uint32_t> cellLeaves_;   // leaf ranks, ascending within a cell
    std::vector<unsigned short> cellLow_, cellHigh_;  // quantised height range of each cell's leaves
    int shiftX_ = 0, shiftZ_ = 0, cellsX_ = 0, cellsZ_ = 0;
    btVector3 quantMin_, quantScale_;    // local point -> quantised coordinates, for walking a ray's cells
    // Queries run on the physics thread only.
    mutable std::vector<uint32_t> scratch_;
    mutable std::vector<uint32_t> stamp_;  // per leaf: the last query that met it
    mutable uint32_t query_ = 0;
    uint64_t generation_ = 0;
    mutable btTransform boundsPose_;
    mutable btVector3 boundsMin_, boundsMax_;
    mutable bool boundsKnown_ = false;
};

}  // namespace rl
