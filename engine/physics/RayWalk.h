#pragma once
// The objects a segment meets, for ray queries (engine internal). Bullet's broad-phase ray walk
// descends its trees from the root, which costs more than the hits for a short ray over a world
// whose track meshes span everything. This walk offers the callback the same objects (each one whose
// broad-phase box the segment crosses, by the same box test, each once): the moving ones from a
// list, the still ones (colliders without a body) from a grid of cells. Only the order differs.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace rl {

class RayWalk {
public:
    // Static colliders came, went or moved, or objects were added or removed: rebuilt at the next walk.
    void Invalidate() { built_ = false; }
    // Hands each object the segment's box test passes to cb (needsCollision, then Bullet's ray test
    // against its shape), as btCollisionWorld::rayTest does. Still objects only, when stillOnly.
    void Walk(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& cb, bool stillOnly = false);

private:
    void Build(const btCollisionWorld& world);

    bool built_ = false;
    int objectCount_ = -1;                      // the world's object count at the last build
    std::vector<btCollisionObject*> moving_;    // every object that is not a static collider
    std::vector<btCollisionObject*> wide_;      // still objects over too many cells to list in each
    std::vector<btCollisionObject*> still_;     // the other still objects
    std::vector<uint32_t> cellStart_, cellItems_;  // per cell, indices into still_
    std::vector<uint32_t> stamp_;               // per still_ entry: the last walk that met it
    uint32_t walk_ = 0;
    btScalar minX_ = 0, minZ_ = 0;
    int cellsX_ = 0, cellsZ_ = 0;
};

}  // namespace rl
