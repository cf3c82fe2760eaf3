/*
 * Answers box and ray queries on a triangle mesh from a flat grid of cells in x and z, laid over
 * the leaves of Bullet's quantised tree. BuildGrid copies the leaves in tree order, sizes the
 * cells and lists in each cell the ranks of the leaves touching it. A query quantises its box,
 * gathers passing ranks through Collect, sorts them back into tree order and hands each triangle
 * to the callback through Report. While cellStart_ is empty the queries fall back to the tree. The
 * queries share mutable scratch and stamp arrays, so two threads must not query one shape at once.
 */
#include "engine/physics/GriddedMeshShape.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace rl {

namespace {
constexpr float kCellMetres = 4;         // about two bike lengths: a bike or a wheel ray meets one to four cells
constexpr int64_t kMostCells = 1 << 18;  // 1 MB of cell offsets per mesh at most
constexpr int kCellsPerRectangle = 16;  // a ray whose box covers more cells than this walks its cells
constexpr double kCellMargin = 0.02;    // of a cell: rounding never drops a cell the segment touches

int ShiftFor(double quantaPerMetre) {
    double quanta = std::max(1.0, kCellMetres * quantaPerMetre);
    return std::clamp(int(std::floor(std::log2(quanta))), 0, 15);
}
}  // namespace

MeshArrays::MeshArrays(const std::vector<Vector3>& v, const std::vector<int>& t, const Vector3& scale) {
    vertices.reserve(v.size() * 3);
    for (const Vector3& p : v) {
        vertices.push_back(p.x * scale.x);
        vertices.push_back(p.y * scale.y);
        vertices.push_back(p.z * scale.z);
    }
    indices = t;
    // Bullet keeps these raw pointers and does not copy the data, so both vectors must be filled
    // before this point and never resized afterwards.
    btIndexedMesh mesh;
    mesh.m_numTriangles = int(indices.size() / 3);
    mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    mesh.m_triangleIndexStride = 3 * sizeof(int);
    mesh.m_numVertices = int(v.size());
    mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
    mesh.m_vertexStride = 3 * sizeof(float);
    mesh.m_indexType = PHY_INTEGER;
    mesh.m_vertexType = PHY_FLOAT;
    arrays.addIndexedMesh(mesh, PHY_INTEGER);
}

// MeshArrays is the first base, so the arrays are complete when the Bullet base builds its
// quantised tree from them.
GriddedMeshShape::GriddedMeshShape(const std::vector<Vector3>& v, const std::vector<int>& t, const Vector3& scale)
    : MeshArrays(v, t, scale), btBvhTriangleMeshShape(&arrays, true) {
    setUserIndex(kUserIndex);
    BuildGrid();
}

// The leaves, the quantisation and tree_ all come from the tree, so the grid must be laid again
// after the base call, not before it.
void GriddedMeshShape::setLocalScaling(const btVector3& scaling) {
    btBvhTriangleMeshShape::setLocalScaling(scaling);  // may rebuild the tree
    boundsKnown_ = false;
    BuildGrid();
}

// Keeps one pose only: asking in turn for two poses recomputes the bounds every time. Changes of
// scaling or margin clear the flag, since they alter the box without altering the pose.
void GriddedMeshShape::BoundsAt(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const {
    if (!boundsKnown_ || !(pose == boundsPose_)) {
        getAabb(pose, boundsMin_, boundsMax_);
        boundsPose_ = pose;
        boundsKnown_ = true;
    }
    aabbMin = boundsMin_;
    aabbMax = boundsMax_;
}

void GriddedMeshShape::BuildGrid() {
    static std::atomic<uint64_t> laid{0};
    // Taken before the early returns below, so a laying that fails also changes the number and
    // invalidates results kept from the former leaves.
    generation_ = ++laid;
    leaves_.clear();
    // Clearing this makes Gridded() false; it is filled again only at the very end, so each early
    // return leaves the shape on the tree walk.
    cellStart_.clear();
    cellLeaves_.clear();
    btOptimizedBvh* tree = getOptimizedBvh();
    tree_ = tree;
    const int n = int(indices.size() / 3);
    if (!tree || !tree->isQuantized() || n == 0) return;

    // The leaves in the order the stackless walk meets them: the node array's order.
    const auto& nodes = tree->getQuantizedNodeArray();
    std::vector<char> seen(size_t(n), 0);
    leaves_.reserve(size_t(n));
    for (int i = 0; i < nodes.size() && int(leaves_.size()) < n; ++i) {
        const btQuantizedBvhNode& node = nodes[i];
        if (!node.isLeafNode()) continue;
        int tri = node.getTriangleIndex();
        // A foreign part, an index out of range or a triangle met twice ends the copy early, and
        // the count check after the loop then rejects the grid.
        if (node.getPartId() != 0 || tri < 0 || tri >= n || seen[size_t(tri)]) break;
        seen[size_t(tri)] = 1;
        Leaf l;
        std::copy(node.m_quantizedAabbMin, node.m_quantizedAabbMin + 3, l.qmin);
        std::copy(node.m_quantizedAabbMax, node.m_quantizedAabbMax + 3, l.qmax);
        l.triangle = tri;
        leaves_.push_back(l);
    }
    if (int(leaves_.size()) != n) {  // not the tree this shape expects: keep to the tree walk
        leaves_.clear();
        return;
    }

    const unsigned short zero[3] = {0, 0, 0}, top[3] = {65535, 65535, 65535};
    quantMin_ = tree->unQuantize(zero);
    btVector3 span = tree->unQuantize(top) - quantMin_;
    // Quanta per metre on each axis; an axis without extent gets 0 instead of a division by zero.
    for (int a = 0; a < 3; ++a) quantScale_[a] = span[a] > 0 ? btScalar(65535) / span[a] : btScalar(0);
    shiftX_ = ShiftFor(quantScale_.x());
    shiftZ_ = ShiftFor(quantScale_.z());
    auto cells = [&] { return int64_t((65535 >> shiftX_) + 1) * int64_t((65535 >> shiftZ_) + 1); };
    // Doubles the cell size on the finer axis until the grid fits. A 4000 m square starts at shift
    // 6 with 1024 x 1024 cells; x goes to 7, then z to 7, and 512 x 512 = 262144 is allowed, with
    // cells of about 7.8 m.
    while (cells() > kMostCells && (shiftX_ < 15 || shiftZ_ < 15)) {
        if (shiftX_ <= shiftZ_ && shiftX_ < 15) ++shiftX_;
        else ++shiftZ_;
    }
    cellsX_ = (65535 >> shiftX_) + 1;
    cellsZ_ = (65535 >> shiftZ_) + 1;

    int64_t entries = 0;
    for (const Leaf& l : leaves_)
        entries += int64_t((l.qmax[0] >> shiftX_) - (l.qmin[0] >> shiftX_) + 1) * ((l.qmax[2] >> shiftZ_) - (l.qmin[2] >> shiftZ_) + 1);
    if (entries > 64 * int64_t(n) + (1 << 20)) {  // mostly huge triangles: the tree serves them as well
        leaves_.clear();
        return;
    }
    std::vector<uint32_t> start(size_t(cellsX_) * size_t(cellsZ_) + 1, 0);
    auto forCells = [&](const Leaf& l, auto&& f) {
        for (int z = l.qmin[2] >> shiftZ_; z <= l.qmax[2] >> shiftZ_; ++z)
            for (int x = l.qmin[0] >> shiftX_; x <= l.qmax[0] >> shiftX_; ++x) f(size_t(z) * size_t(cellsX_) + size_t(x));
    };
    // Counts go one slot up so that the running sum turns them into start offsets: cells with 2, 0
    // and 3 leaves give 0, 2, 2, 5. The last offset is the total, so cell c always ends at start[c
    // + 1].
    for (const Leaf& l : leaves_) forCells(l, [&](size_t c) { ++start[c + 1]; });
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    cellLeaves_.resize(size_t(entries));
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    // Walking the leaves by rank makes the ranks ascend inside every cell, which queries of a
    // single cell rely on when they skip sorting.
    for (uint32_t r = 0; r < leaves_.size(); ++r) forCells(leaves_[r], [&](size_t c) { cellLeaves_[fill[c]++] = r; });
    cellLow_.assign(cellsX_ * size_t(cellsZ_), 65535);
    cellHigh_.assign(cellsX_ * size_t(cellsZ_), 0);
    for (const Leaf& l : leaves_)
        forCells(l, [&](size_t c) {
            cellLow_[c] = std::min(cellLow_[c], l.qmin[1]);
            cellHigh_[c] = std::max(cellHigh_[c], l.qmax[1]);
        });
    cellStart_ = std::move(start);
    // Stamps start at 0 and NewQuery counts up before the first comparison, so no leaf looks
    // already met.
    stamp_.assign(leaves_.size(), 0u);
    query_ = 0;
}

// A leaf is stamped before its test, so one that fails is not tested again in the same query; pass
// must therefore give the same answer throughout a query. Calls sharing one NewQuery also share
// stamps, which lets the ray walk call this once per column. Ranks from several cells come out
// unsorted.
template <class Pass>
void GriddedMeshShape::Collect(int x0, int x1, int z0, int z1, unsigned ymin, unsigned ymax, bool dedupe, const Pass& pass,
                               std::vector<uint32_t>& out) const {
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, cellsX_ - 1);
    z1 = std::min(z1, cellsZ_ - 1);
    for (int z = z0; z <= z1; ++z) {
        const size_t row = size_t(z) * size_t(cellsX_);
        for (size_t c = row + size_t(x0); c <= row + size_t(x1); ++c) {
            // No leaf of a cell wholly above or below the query can pass its box test.
            if (cellLow_[c] > ymax || cellHigh_[c] < ymin) continue;
            for (uint32_t i = cellStart_[c], end = cellStart_[c + 1]; i < end; ++i) {
            const uint32_t r = cellLeaves_[i];
            if (dedupe) {  // a leaf over several cells is listed in each
                if (stamp_[r] == query_) continue;
                stamp_[r] = query_;
            }
                if (pass(leaves_[r])) out.push_back(r);
            }
        }
    }
}

void GriddedMeshShape::NewQuery() const {
    if (++query_ == 0) {  // wrapped: old stamps could match again
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        query_ = 1;
    }
}

void GriddedMeshShape::Report(btTriangleCallback* callback, int triangle) const {
    // As Bullet's tree walk builds it: the stored floats times the mesh's scaling, last corner first.
    btVector3 corners[3];
    // The constructor's scale is already in the stored floats; this is the further one given
    // through setLocalScaling.
    const btVector3& s = m_meshInterface->getScaling();
    const int* idx = indices.data() + size_t(triangle) * 3;
    for (int j = 2; j >= 0; --j) {
        const float* p = vertices.data() + size_t(idx[j]) * 3;
        corners[j] = btVector3(p[0] * s.getX(), p[1] * s.getY(), p[2] * s.getZ());
    }
    callback->processTriangle(corners, 0, triangle);
}

void GriddedMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const {
    if (!Gridded()) {
        btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    unsigned short qmin[3], qmax[3];
    // Minimums round down and maximums round up, so the quantised box never shrinks. Clamping puts
    // a box beyond the mesh on the border cells.
    tree_->quantizeWithClamp(qmin, aabbMin, 0);
    tree_->quantizeWithClamp(qmax, aabbMax, 1);
    const int x0 = qmin[0] >> shiftX_, x1 = qmax[0] >> shiftX_, z0 = qmin[2] >> shiftZ_, z1 = qmax[2] >> shiftZ_;
    // Within one cell each leaf is listed once and in order, so neither stamps nor sorting are
    // needed.
    const bool several = x0 != x1 || z0 != z1;
    if (several) NewQuery();
    std::vector<uint32_t> ranks;
    ranks.swap(scratch_);  // a callback may query this shape again
    ranks.clear();
    Collect(x0, x1, z0, z1, qmin[1], qmax[1], several,
            [&](const Leaf& l) { return testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, l.qmin, l.qmax) != 0; }, ranks);
    if (several) std::sort(ranks.begin(), ranks.end());
    for (uint32_t r : ranks) Report(callback, leaves_[r].triangle);
    // A nested query may have left its own buffer here; the larger of the two is kept for the next
    // query.
    if (scratch_.capacity() < ranks.capacity()) scratch_.swap(ranks);
}

// Stops at the first overlapping leaf box. Testing a leaf again in another cell does no harm, so
// this needs no stamps and leaves the query state alone.
bool GriddedMeshShape::AnyTriangleIn(const btVector3& aabbMin, const btVector3& aabbMax) const {
    if (!Gridded()) return true;
    unsigned short qmin[3], qmax[3];
    tree_->quantizeWithClamp(qmin, aabbMin, 0);
    tree_->quantizeWithClamp(qmax, aabbMax, 1);
    const int x0 = qmin[0] >> shiftX_, x1 = std::min(qmax[0] >> shiftX_, cellsX_ - 1);
    const int z0 = qmin[2] >> shiftZ_, z1 = std::min(qmax[2] >> shiftZ_, cellsZ_ - 1);
    for (int z = z0; z <= z1; ++z) {
        const size_t row = size_t(z) * size_t(cellsX_);
        for (size_t c = row + size_t(x0); c <= row + size_t(x1); ++c) {
            if (cellLow_[c] > qmax[1] || cellHigh_[c] < qmin[1]) continue;
            for (uint32_t i = cellStart_[c], end = cellStart_[c + 1]; i < end; ++i) {
                const Leaf& l = leaves_[cellLeaves_[i]];
                if (testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, l.qmin, l.qmax)) return true;
            }
        }
    }
    return false;
}

void GriddedMeshShape::Raycast(btTriangleCallback* callback, const btVector3& from, const btVector3& to) const {
    if (!Gridded()) {
        const_cast<GriddedMeshShape*>(this)->performRaycast(callback, from, to);
        return;
    }
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    unsigned short qmin[3], qmax[3];
    tree_->quantizeWithClamp(qmin, lo, 0);
    tree_->quantizeWithClamp(qmax, hi, 1);
    // The quantised box test first; the slab test (below) only for the leaves it keeps.
    auto pass = [&](const Leaf& l) { return testQuantizedAabbAgainstQuantizedAabb(qmin, qmax, l.qmin, l.qmax) != 0; };
    const int cx0 = qmin[0] >> shiftX_, cx1 = qmax[0] >> shiftX_, cz0 = qmin[2] >> shiftZ_, cz1 = qmax[2] >> shiftZ_;
    const bool several = cx0 != cx1 || cz0 != cz1;
    if (several) NewQuery();
    std::vector<uint32_t> ranks;
    ranks.swap(scratch_);
    ranks.clear();
    // A box of 4 x 4 cells is still searched whole; one of 21 x 11 would mean 231 cells for a thin
    // segment, so it is walked instead.
    if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) <= kCellsPerRectangle) {
        Collect(cx0, cx1, cz0, cz1, qmin[1], qmax[1], several, pass, ranks);
    } else {
        // A long slanted ray: per column (or row) of cells, the cells the segment crosses there.
        const double ax = (double(from.x()) - quantMin_.x()) * quantScale_.x() / double(1 << shiftX_);
        const double bx = (double(to.x()) - quantMin_.x()) * quantScale_.x() / double(1 << shiftX_);
        const double az = (double(from.z()) - quantMin_.z()) * quantScale_.z() / double(1 << shiftZ_);
        const double bz = (double(to.z()) - quantMin_.z()) * quantScale_.z() / double(1 << shiftZ_);
        // Steps along the axis on which the segment crosses more cells. With over 16 cells in the
        // box one axis spans at least five, so a1 - a0 below is not zero.
        const bool alongX = std::fabs(bx - ax) >= std::fabs(bz - az);
        const double a0 = alongX ? ax : az, a1 = alongX ? bx : bz, b0 = alongX ? az : ax, b1 = alongX ? bz : bx;
        const int i0 = alongX ? cx0 : cz0, i1 = alongX ? cx1 : cz1, j0 = alongX ? cz0 : cx0, j1 = alongX ? cz1 : cx1;
        for (int i = i0; i <= i1; ++i) {
            // The stretch of the segment inside column i, slightly widened. From (0.5, 0.5) to
            // (20.5, 10.5), column 4 gives 3.98 to 5.02, so t runs from 0.174 to 0.226 and the
            // other axis from 2.24 to 2.76: only row 2 is searched.
            double s0 = std::max(i - kCellMargin, std::min(a0, a1)), s1 = std::min(i + 1 + kCellMargin, std::max(a0, a1));
            if (s0 > s1) continue;
            double t0 = (s0 - a0) / (a1 - a0), t1 = (s1 - a0) / (a1 - a0);
            double c0 = b0 + t0 * (b1 - b0), c1 = b0 + t1 * (b1 - b0);
            int j = std::clamp(int(std::floor(std::min(c0, c1) - kCellMargin)), j0, j1);
            int k = std::clamp(int(std::floor(std::max(c0, c1) + kCellMargin)), j0, j1);
            if (alongX) Collect(i, i, j, k, qmin[1], qmax[1], true, pass, ranks);
            else Collect(j, k, i, i, qmin[1], qmax[1], true, pass, ranks);
        }
    }
    if (!ranks.empty()) {
        // The tree walk's own ray set-up: the slab test runs on the normalised direction's inverse.
        btVector3 dir = to - from;
        dir.normalize();
        // The segment's length, which must be taken before the next line replaces dir by its
        // inverse.
        const btScalar lambdaMax = dir.dot(to - from);
        for (int a = 0; a < 3; ++a) dir[a] = dir[a] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[a];
        const unsigned int sign[3] = {dir[0] < 0.0, dir[1] < 0.0, dir[2] < 0.0};
        auto missed = [&](uint32_t r) {
            const Leaf& l = leaves_[r];
            btVector3 bounds[2] = {tree_->unQuantize(l.qmin), tree_->unQuantize(l.qmax)};
            btScalar param = 1.0;
            return !btRayAabb2(from, dir, sign, bounds, param, 0.0f, lambdaMax);
        };
        // Drops leaves that lie in the segment's box but away from the segment itself; doing it
        // before the sort leaves fewer ranks to order.
        ranks.erase(std::remove_if(ranks.begin(), ranks.end(), missed), ranks.end());
        if (several) std::sort(ranks.begin(), ranks.end());
        for (uint32_t r : ranks) Report(callback, leaves_[r].triangle);
    }
    if (scratch_.capacity() < ranks.capacity()) scratch_.swap(ranks);
}

}  // namespace rl
