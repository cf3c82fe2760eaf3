#pragma once
// The objects a segment meets, for ray queries (engine internal). Bullet's broad-phase ray walk
// descends its trees from the root, which costs more than the hits for a short ray over a world
// whose track meshes span everything. This walk offers the callback the same objects (each one whose
// broad-phase box the segment crosses, by the same box test, each once) from two grids of cells:
// the still ones (colliders without a body), laid when they come, go or move, and the moving ones,
// laid again after each physics step (their boxes change only there). Only the order differs.
// The widest still objects (the track's meshes, whose boxes every segment crosses) are offered only
// where their triangles lie: a finer cover of each one's leaf boxes, kept while they stay put.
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
        void Walk(const btVector3& from, const btVector3& to, const Visit& visit, uint64_t wideMet = ~0ull);
    };

    // Where the wide still objects' triangles lie, per cell: the height range of each one's leaf
    // boxes there. An object it cannot tell about (not a gridded mesh) is met everywhere.
    struct Cover {
        struct Entry {
            uint32_t object;  // index into the wide list
            btScalar low, high;
        };
        std::vector<const btCollisionObject*> objects;  // what it was laid for, with their shapes and poses
        std::vector<const btCollisionShape*> shapes;
        std::vector<uint64_t> generations;  // of the gridded meshes' leaves (0: not one)
        std::vector<btTransform> poses;
        uint64_t everywhere = ~0ull;
        std::vector<uint32_t> start;  // per cell, into entries
        std::vector<Entry> entries;
        btScalar minX = 0, minZ = 0, cell = 4;
        int cellsX = 0, cellsZ = 0;
        bool Fits(const std::vector<btCollisionObject*>& wide) const;
        void Lay(const std::vector<btCollisionObject*>& wide);
        // The wide objects (bit i: wide[i]) that may have a triangle the segment meets.
        uint64_t Met(const btVector3& from, const btVector3& to) const;
    };

    bool built_ = false, movingLaid_ = false;
    int objectCount_ = -1;  // the world's object count when last laid
    std::vector<btCollisionObject*> moving_;
    Cells still_, movingCells_;
    Cover cover_;
};

}  // namespace rl
