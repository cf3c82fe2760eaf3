#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/DrawItem.h"

namespace rl {

// Tells shadow casters that have held still (the track, buildings, parked props) from the moving
// ones (bikes, riders, wheels, set pieces), so the still ones can be drawn once into a kept shadow
// map and only the moving ones every frame.
class StillCasters {
public:
    // A caster whose pose has not changed for this many rendered frames counts as still.
    static constexpr uint64_t kStillFrames = 30;
    // Entries not seen for this many frames are forgotten.
    static constexpr uint64_t kForgetFrames = 300;

    // Sorts this frame's casters into still and moving ones (in their order). Calling it again in the
    // same frame (another camera) gives the same answer for the same casters.
    void Split(const std::vector<DrawItem>& casters, uint64_t frame, std::vector<const DrawItem*>& still,
               std::vector<const DrawItem*>& moving);
    // What a kept map drawn from these still casters through this light projection shows: equal
    // signatures, equal images.
    static uint64_t Signature(const std::vector<const DrawItem*>& still, const Matrix4x4& lightViewProj);
    size_t Tracked() const { return entries_.size(); }

private:
    struct Key {
        const void* owner;
        const void* mesh;
        size_t subMesh;
        int chunk;
        bool operator==(const Key& o) const { return owner == o.owner && mesh == o.mesh && subMesh == o.subMesh && chunk == o.chunk; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Matrix4x4 model;
        uint64_t stillSince = 0;
        uint64_t lastSeen = 0;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    uint64_t lastPrune_ = 0;
};

}  // namespace rl
