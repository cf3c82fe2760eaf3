/*
 * Finds the objects a segment may hit and passes them to a Bullet ray callback. Walk sorts the
 * world's objects into still and moving ones when something was invalidated, lays each group in a
 * grid of cells over x and z, and visits the cells under the segment. Still objects too wide for
 * the grid go through the cover, which answers with one bit per object from the heights of their
 * leaf boxes. Both grids and the cover may offer too much, since the box test in Walk decides.
 * Walk changes stamps and grids, so calls on one RayWalk must not overlap.
 */
#include "engine/physics/RayWalk.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/physics/GriddedMeshShape.h"

#include <algorithm>
#include <cmath>

namespace rl {

namespace {
constexpr btScalar kCellMetres = 16;  // a wheel's ray meets one cell, a sensor's a handful
constexpr int kMostCellsX = 256, kMostCellsZ = 256;
constexpr int kWideCells = 64;  // an object over more cells than this is met by every walk

// The box Bullet's broad phase keeps for the object, as its ray walk tests it.
const btDbvtAabbMm* VolumeOf(const btCollisionObject* o) {
    // The cast holds only while the world's broad phase is a btDbvtBroadphase, whose handles are
    // btDbvtProxy objects. The pointer leads to the live box, so it must be read again after a
    // step.
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    return proxy && proxy->leaf ? &proxy->leaf->volume : nullptr;
}

// Colliders without a body: they move only when code moves them (the owner then invalidates).
bool IsStill(const btCollisionObject* o) {
    // A static btRigidBody passes the first two tests but not the upcast, so it is laid with the
    // moving objects.
    return o->isStaticObject() && !o->isKinematicObject() && !btRigidBody::upcast(o);
}

// Values beyond the grid land in its edge cells, for objects and rays alike, so a world wider than
// the grid still meets its objects there. With min 0, v = 40 gives floor(2.5), cell 2.
int CellOf(btScalar v, btScalar min, int cells) { return std::clamp(int(std::floor((v - min) / kCellMetres)), 0, cells - 1); }

constexpr btScalar kCoverMetres = 4;     // a wheel's ray meets one or two cells of the cover
constexpr int64_t kMostCoverCells = 1 << 20;
constexpr int kMostCoverCellsPerRay = 64;  // a longer ray meets every wide object, as before
constexpr btScalar kCoverMargin = 0.05f;  // far beyond the rounding of a box's move into the world

const GriddedMeshShape* GridOf(const btCollisionObject* o) {
    const btCollisionShape* s = o->getCollisionShape();
    // The user index serves as the type tag that makes the static_cast below valid.
    if (s->getUserIndex() != GriddedMeshShape::kUserIndex) return nullptr;
    auto* mesh = static_cast<const GriddedMeshShape*>(s);
    return mesh->Gridded() ? mesh : nullptr;
}
}  // namespace

// The order of the list counts as well as its content, because bits and entries name objects by
// their position in it. The generation catches a mesh whose leaves changed while its address
// stayed the same.
bool RayWalk::Cover::Fits(const std::vector<btCollisionObject*>& wide) const {
    if (wide.size() != objects.size()) return false;
    for (size_t i = 0; i < wide.size(); ++i) {
        const btTransform& p = wide[i]->getWorldTransform();
        const GriddedMeshShape* mesh = GridOf(wide[i]);
        if (wide[i] != objects[i] || wide[i]->getCollisionShape() != shapes[i] || (mesh ? mesh->Generation() : 0) != generations[i] ||
            !(p == poses[i]))
            return false;
    }
    return true;
}

void RayWalk::Cover::Lay(const std::vector<btCollisionObject*>& wide) {
    // This snapshot is taken before the early returns below, so a cover that ended up without a
    // grid is still recognised by Fits and not laid again for each rebuild.
    objects.assign(wide.begin(), wide.end());
    shapes.clear();
    generations.clear();
    poses.clear();
    for (const btCollisionObject* o : wide) {
        shapes.push_back(o->getCollisionShape());
        const GriddedMeshShape* mesh = GridOf(o);
        generations.push_back(mesh ? mesh->Generation() : 0);
        poses.push_back(o->getWorldTransform());
    }
    everywhere = ~0ull;
    start.clear();
    entries.clear();
    cellsX = cellsZ = 0;
    // Leaving here keeps start empty, which Met reads as "all may be met".
    if (wide.empty() || wide.size() > 64) return;  // one bit per object
    everywhere = 0;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (size_t i = 0; i < wide.size(); ++i) {
        if (!GridOf(wide[i])) {
            everywhere |= 1ull << i;
            continue;
        }
        lo.setMin(VolumeOf(wide[i])->Mins());
        hi.setMax(VolumeOf(wide[i])->Maxs());
    }
    // True when no object is a gridded mesh. Three objects give the mask (1 << 3) - 1 = 7; 64 is
    // handled apart because shifting a 64-bit value by 64 is undefined.
    if (everywhere == (wide.size() == 64 ? ~0ull : (1ull << wide.size()) - 1)) return;
    lo -= btVector3(1, 1, 1);
    hi += btVector3(1, 1, 1);
    // The cell doubles until the grid fits the limit: a padded span of 8000 m each way needs
    // 4,000,000 cells at 4 m, but 1,000,000 at 8 m, which is under 1,048,576.
    cell = kCoverMetres;
    while (int64_t(std::ceil((hi.x() - lo.x()) / cell)) * int64_t(std::ceil((hi.z() - lo.z()) / cell)) > kMostCoverCells) cell *= 2;
    minX = lo.x();
    minZ = lo.z();
    cellsX = std::max(1, int(std::ceil((hi.x() - lo.x()) / cell)));
    cellsZ = std::max(1, int(std::ceil((hi.z() - lo.z()) / cell)));
    const size_t cells = size_t(cellsX) * size_t(cellsZ);
    auto cellOf = [&](btScalar v, btScalar min, int n) { return std::clamp(int(std::floor((v - min) / cell)), 0, n - 1); };
    // Per object, the height range of its leaf boxes in each cell (empty: low > high), then all
    // objects' ranges listed per cell in the wide list's order.
    std::vector<std::vector<std::pair<uint32_t, Entry>>> perObject(wide.size());
    // Scratch shared by all objects. Only the cells in touched are reset after each one, which
    // spares clearing the whole grid per object.
    std::vector<btScalar> low(cells, BT_LARGE_FLOAT), high(cells, -BT_LARGE_FLOAT);
    std::vector<uint32_t> touched;
    std::vector<uint32_t> count(cells + 1, 0);
    for (size_t i = 0; i < wide.size(); ++i) {
        const GriddedMeshShape* mesh = GridOf(wide[i]);
        if (!mesh) continue;
        const btTransform& pose = wide[i]->getWorldTransform();
        touched.clear();
        mesh->ForEachLeafBox([&](const btVector3& a, const btVector3& b) {
            btVector3 wa, wb;
            // The world box around a turned leaf box is larger than the leaf, so an object may be
            // listed in cells where it has no triangle. That costs a test but loses no hit.
            btTransformAabb(a, b, kCoverMargin, pose, wa, wb);
            const int x0 = cellOf(wa.x(), minX, cellsX), x1 = cellOf(wb.x(), minX, cellsX);
            const int z0 = cellOf(wa.z(), minZ, cellsZ), z1 = cellOf(wb.z(), minZ, cellsZ);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const uint32_t c = uint32_t(size_t(z) * size_t(cellsX) + size_t(x));
                    if (low[c] > high[c]) touched.push_back(c);  // the first of this object's leaves here
                    low[c] = std::min(low[c], wa.y());
                    high[c] = std::max(high[c], wb.y());
                }
        });
        for (uint32_t c : touched) {
            perObject[i].push_back({c, Entry{uint32_t(i), low[c], high[c]}});
            ++count[c + 1];
            low[c] = BT_LARGE_FLOAT;  // empty again for the next object
            high[c] = -BT_LARGE_FLOAT;
        }
    }
    // Turns counts into offsets: cells with 2, 0 and 3 entries hold {0, 2, 0, 3} here and end as
    // {0, 2, 2, 5}, so cell c owns entries from count[c] up to count[c + 1].
    for (size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
    entries.resize(count.back());
    // A separate write cursor per cell, since the offsets themselves must stay intact to become
    // start.
    std::vector<uint32_t> fill(count.begin(), count.end() - 1);
    for (const auto& list : perObject)
        for (const auto& [c, e] : list) entries[fill[c]++] = e;
    start = std::move(count);
}

uint64_t RayWalk::Cover::Met(const btVector3& from, const btVector3& to) const {
    if (start.empty()) return ~0ull;
    const btScalar loX = std::min(from.x(), to.x()), hiX = std::max(from.x(), to.x());
    const btScalar loZ = std::min(from.z(), to.z()), hiZ = std::max(from.z(), to.z());
    const btScalar loY = std::min(from.y(), to.y()), hiY = std::max(from.y(), to.y());
    auto cellOf = [&](btScalar v, btScalar min, int n) { return std::clamp(int(std::floor((v - min) / cell)), 0, n - 1); };
    const int x0 = cellOf(loX, minX, cellsX), x1 = cellOf(hiX, minX, cellsX);
    const int z0 = cellOf(loZ, minZ, cellsZ), z1 = cellOf(hiZ, minZ, cellsZ);
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMostCoverCellsPerRay) return ~0ull;
    // Objects without leaf boxes to consult are in no cell, so their bits must be set from the
    // outset.
    uint64_t met = everywhere;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = size_t(z) * size_t(cellsX) + size_t(x);
            for (uint32_t k = start[c]; k < start[c + 1]; ++k) {
                const Entry& e = entries[k];
                // Compares with the height range of the whole segment, not of its part in this
                // cell, so it can only err towards meeting. A ray from y = 5 down to y = 1 skips
                // an entry that reaches up to 0.5.
                if (e.low <= hiY && e.high >= loY) met |= 1ull << e.object;
            }
        }
    return met;
}

// Expects objects that have a broad-phase box, which Walk makes sure of. It counts the objects per
// cell, sums the counts into offsets and then fills items, so the second pass must compute the
// same ranges as the first.
void RayWalk::Cells::Lay(const std::vector<btCollisionObject*>& objects) {
    wide.clear();
    listed.clear();
    start.clear();
    items.clear();
    cellsX = cellsZ = 0;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (btCollisionObject* o : objects) {
        lo.setMin(VolumeOf(o)->Mins());
        hi.setMax(VolumeOf(o)->Maxs());
    }
    // The grid keeps zero cells here, which is fine because the cell walk returns on an empty
    // listed before it computes any cell.
    if (objects.empty()) return;
    minX = lo.x();
    minZ = lo.z();
    cellsX = std::clamp(int(std::ceil((hi.x() - lo.x()) / kCellMetres)), 1, kMostCellsX);
    cellsZ = std::clamp(int(std::ceil((hi.z() - lo.z()) / kCellMetres)), 1, kMostCellsZ);
    struct Range {
        int x0, x1, z0, z1;
    };
    auto range = [&](const btCollisionObject* o) {
        const btDbvtAabbMm& v = *VolumeOf(o);
        return Range{CellOf(v.Mins().x(), minX, cellsX), CellOf(v.Maxs().x(), minX, cellsX), CellOf(v.Mins().z(), minZ, cellsZ),
                     CellOf(v.Maxs().z(), minZ, cellsZ)};
    };
    start.assign(size_t(cellsX) * size_t(cellsZ) + 1, 0);
    for (btCollisionObject* o : objects) {
        const Range r = range(o);
        // A box over 8 by 8 cells is still listed; one over 8 by 9, or 72 cells, goes to wide.
        if ((r.x1 - r.x0 + 1) * (r.z1 - r.z0 + 1) > kWideCells) {
            wide.push_back(o);
            continue;
        }
        listed.push_back(o);
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) ++start[size_t(z) * size_t(cellsX) + size_t(x) + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    items.resize(start.back());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < listed.size(); ++i) {
        const Range r = range(listed[i]);
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) items[fill[size_t(z) * size_t(cellsX) + size_t(x)]++] = i;
    }
    // Walks are numbered from 1, so a stamp of 0 matches none of them.
    stamp.assign(listed.size(), 0u);
    walk = 0;
}

template <class Visit>
void RayWalk::Cells::Walk(const btVector3& from, const btVector3& to, const Visit& visit, uint64_t wideMet) {
    // The mask has bits for the first 64 objects only; later ones are always visited. The moving
    // grid passes no mask and gets the default with all bits set.
    for (size_t i = 0; i < wide.size(); ++i)
        if (i >= 64 || (wideMet >> i & 1)) visit(wide[i]);
    if (listed.empty()) return;
    const int x0 = CellOf(std::min(from.x(), to.x()), minX, cellsX), x1 = CellOf(std::max(from.x(), to.x()), minX, cellsX);
    const int z0 = CellOf(std::min(from.z(), to.z()), minZ, cellsZ), z1 = CellOf(std::max(from.z(), to.z()), minZ, cellsZ);
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kWideCells) {  // a long slanted ray: every object's box test
        for (btCollisionObject* o : listed) visit(o);
        return;
    }
    if (++walk == 0) {  // wrapped: old stamps could match again
        std::fill(stamp.begin(), stamp.end(), 0u);
        walk = 1;
    }
    // Objects are listed in every cell their box covers, and a box the segment crosses overlaps the
    // segment's own box: only the cells under that are looked at.
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = size_t(z) * size_t(cellsX) + size_t(x);
            for (uint32_t k = start[c]; k < start[c + 1]; ++k) {
                const uint32_t i = items[k];
                // An object covering several of these cells appears in each, and must reach the
                // callback once.
                if (stamp[i] == walk) continue;
                stamp[i] = walk;
                visit(listed[i]);
            }
        }
}

void RayWalk::Walk(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& cb, bool stillOnly) {
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    // The count reveals additions and removals that change it. Swapping one object for another
    // leaves it equal, so that case relies on Invalidate.
    if (!built_ || objectCount_ != objects.size()) {
        std::vector<btCollisionObject*> still;
        moving_.clear();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            if (!VolumeOf(o)) continue;  // not in the broad phase: its walk never meets it either
            (IsStill(o) ? still : moving_).push_back(o);
        }
        still_.Lay(still);
        // Must follow the still grid's Lay, because the cover's bits index the wide list it has
        // just filled. Changes among the smaller colliders leave the cover in place.
        if (!cover_.Fits(still_.wide)) cover_.Lay(still_.wide);
        objectCount_ = objects.size();
        built_ = true;
        movingLaid_ = false;
    }
    // A still-only walk puts off laying the moving grid; the flag stays false, so the next full
    // walk does it.
    if (!movingLaid_ && !stillOnly) {
        movingCells_.Lay(moving_);
        movingLaid_ = true;
    }
    // The set-up and box test of Bullet's own walk (btCollisionWorld::rayTest over a btDbvt).
    btTransform fromT, toT;
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    // An axis the ray does not move along gets a huge value instead of a division by zero.
    for (int a = 0; a < 3; ++a) inverse[a] = dir[a] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[a];
    unsigned int signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    // As dir has unit length this is the segment's length: from y = 5 straight down to y = 1 it is
    // 4.
    const btScalar lambdaMax = dir.dot(to - from);
    auto visit = [&](btCollisionObject* o) {
        // A hit at fraction 0 cannot be beaten, so the remaining objects are skipped.
        if (cb.m_closestHitFraction == btScalar(0.f)) return;
        const btDbvtAabbMm* v = VolumeOf(o);
        btVector3 bounds[2] = {v->Mins(), v->Maxs()};
        btScalar tmin = 1.f;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax)) return;
        if (cb.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    };
    if (!stillOnly) movingCells_.Walk(from, to, visit);
    still_.Walk(from, to, visit, cover_.Met(from, to));
}

}  // namespace rl
