#include "engine/physics/RayWalk.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace rl {

namespace {
constexpr btScalar kCellMetres = 16;  // a wheel's ray meets one cell, a sensor's a handful
constexpr int kMostCells = 1 << 16;
constexpr int kWideCells = 64;        // a still object over more cells than this is met by every walk

// The box Bullet's broad phase keeps for the object, as its ray walk tests it.
const btDbvtAabbMm* VolumeOf(const btCollisionObject* o) {
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    return proxy && proxy->leaf ? &proxy->leaf->volume : nullptr;
}

// Colliders without a body: they move only when code moves them (the owner then invalidates).
bool IsStill(const btCollisionObject* o) {
    return o->isStaticObject() && !o->isKinematicObject() && !btRigidBody::upcast(o);
}
}  // namespace

void RayWalk::Build(const btCollisionWorld& world) {
    moving_.clear();
    wide_.clear();
    still_.clear();
    cellStart_.clear();
    cellItems_.clear();
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    objectCount_ = objects.size();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    std::vector<btCollisionObject*> still;
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        if (!IsStill(o) || !VolumeOf(o)) {
            moving_.push_back(o);
            continue;
        }
        still.push_back(o);
        lo.setMin(VolumeOf(o)->Mins());
        hi.setMax(VolumeOf(o)->Maxs());
    }
    built_ = true;
    if (still.empty()) return;
    minX_ = lo.x();
    minZ_ = lo.z();
    cellsX_ = std::clamp(int(std::ceil((hi.x() - lo.x()) / kCellMetres)), 1, 256);
    cellsZ_ = std::clamp(int(std::ceil((hi.z() - lo.z()) / kCellMetres)), 1, kMostCells / 256);
    auto range = [&](const btDbvtAabbMm& v, int& x0, int& x1, int& z0, int& z1) {
        x0 = std::clamp(int((v.Mins().x() - minX_) / kCellMetres), 0, cellsX_ - 1);
        x1 = std::clamp(int((v.Maxs().x() - minX_) / kCellMetres), 0, cellsX_ - 1);
        z0 = std::clamp(int((v.Mins().z() - minZ_) / kCellMetres), 0, cellsZ_ - 1);
        z1 = std::clamp(int((v.Maxs().z() - minZ_) / kCellMetres), 0, cellsZ_ - 1);
    };
    std::vector<uint32_t> count(size_t(cellsX_) * size_t(cellsZ_) + 1, 0);
    for (btCollisionObject* o : still) {
        int x0, x1, z0, z1;
        range(*VolumeOf(o), x0, x1, z0, z1);
        if ((x1 - x0 + 1) * (z1 - z0 + 1) > kWideCells) {
            wide_.push_back(o);
            continue;
        }
        still_.push_back(o);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++count[size_t(z) * size_t(cellsX_) + size_t(x) + 1];
    }
    for (size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
    cellStart_ = count;
    cellItems_.resize(cellStart_.back());
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t i = 0; i < still_.size(); ++i) {
        int x0, x1, z0, z1;
        range(*VolumeOf(still_[i]), x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) cellItems_[fill[size_t(z) * size_t(cellsX_) + size_t(x)]++] = i;
    }
    stamp_.assign(still_.size(), 0u);
    walk_ = 0;
}

void RayWalk::Walk(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                   btCollisionWorld::RayResultCallback& cb, bool stillOnly) {
    if (!built_ || objectCount_ != world.getCollisionObjectArray().size()) Build(world);
    // The set-up and box test of Bullet's own walk (btCollisionWorld::rayTest over a btDbvt).
    btTransform fromT, toT;
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    btVector3 dir = to - from;
    dir.normalize();
    btVector3 inverse;
    for (int a = 0; a < 3; ++a) inverse[a] = dir[a] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[a];
    unsigned int signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    const btScalar lambdaMax = dir.dot(to - from);
    auto visit = [&](btCollisionObject* o) {
        if (cb.m_closestHitFraction == btScalar(0.f)) return;
        const btDbvtAabbMm* v = VolumeOf(o);
        if (!v) return;
        btVector3 bounds[2] = {v->Mins(), v->Maxs()};
        btScalar tmin = 1.f;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, lambdaMax)) return;
        if (cb.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    };
    if (!stillOnly)
        for (btCollisionObject* o : moving_) visit(o);
    for (btCollisionObject* o : wide_) visit(o);
    if (still_.empty()) return;

    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const int x0 = std::clamp(int(std::floor((lo.x() - minX_) / kCellMetres)), 0, cellsX_ - 1);
    const int x1 = std::clamp(int(std::floor((hi.x() - minX_) / kCellMetres)), 0, cellsX_ - 1);
    const int z0 = std::clamp(int(std::floor((lo.z() - minZ_) / kCellMetres)), 0, cellsZ_ - 1);
    const int z1 = std::clamp(int(std::floor((hi.z() - minZ_) / kCellMetres)), 0, cellsZ_ - 1);
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > kWideCells) {  // a long slanted ray: every object's box test
        for (btCollisionObject* o : still_) visit(o);
        return;
    }
    if (++walk_ == 0) {  // wrapped: old stamps could match again
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        walk_ = 1;
    }
    // Objects are listed in every cell their box covers, and the box test is exact: a segment
    // outside the cells' rectangle cannot cross the box of an object listed only outside it.
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t c = size_t(z) * size_t(cellsX_) + size_t(x);
            for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                const uint32_t i = cellItems_[k];
                if (stamp_[i] == walk_) continue;
                stamp_[i] = walk_;
                visit(still_[i]);
            }
        }
}

}  // namespace rl
