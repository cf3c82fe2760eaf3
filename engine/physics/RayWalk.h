#pragma once
// The objects a segment meets, for ray queries (engine internal). Bullet's broad-phase ray walk
// descends its trees from the root, which costs more than the hits for a short ray over a world
// whose track meshes span everything. This walk offers the callback the same objects (each one whose
// broad-phase box the segment crosses, by the same box test, each once) from two grids of cells:
// the still ones (colliders without a body), laid when they come, go or move, and the moving ones,
// laid again after each physics step (their boxes change only there). Only the order differs.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace rl {

class RayWalk {
public:
    // Objects were added or removed, or still colliders moved: both grids are laid again.
    void Invalidate() { built_ = false; }
    // The physics stepped: the moving objects' boxes changed.
    void Stepped() { movingLaid_ = false; }
    // Hands each object the segment's box test passes to cb (needsCollision, then Bullet's ray test
    // against its shape), as btCollisionWorld::rayTest does. Still objects only, when stillOnly.
    void Walk(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& cb, bool stillOnly = false);

private:
    // Objects listed in the cells their boxes cover (the widest ones apart, met by every walk).
    struct Cells {
        std::vector<btCollisionObject*> wide, listed;
        std::vector<uint32_t> start, items;  // per cell, indices into listed
        std::vector<uint32_t> stamp;         // per listed object: the last walk that met it
        uint32_t walk = 0;
        btScalar minX = 0, minZ = 0;
        int cellsX = 0, cellsZ = 0;
        void Lay(const std::vector<btCollisionObject*>& objects);
        template <class Visit>
        void Walk(const btVector3& from, const btVector3& to, const Visit& visit);
    };

    bool built_ = false, movingLaid_ = false;
    int objectCount_ = -1;  // the world's object count when last laid
    std::vector<btCollisionObject*> moving_;
    Cells still_, movingCells_;
};

}  // namespace rl
