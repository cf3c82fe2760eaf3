#pragma once
// Every hit along the segments cast since the Bullet objects last changed (engine internal). A
// wheel's visual and its suspension probe the same segment each step with different filters; the
// second one filters the recorded hits instead of walking the trees again.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace rl {

// One hit Bullet reported along a segment, before any filter.
struct RayCandidate {
    const btCollisionObject* object = nullptr;
    int child = -1;  // compound child or triangle index, as the ray callback saw it
    btScalar fraction = 1;
    btVector3 normal;  // world space
};

struct RaySegment {
    btVector3 from, to;
    std::vector<RayCandidate> hits;
    std::vector<const btCollisionObject*> bodies;  // the bodies whose bounds the segment crossed
    // Those of them posed anew since (their broad-phase bounds untouched): a query that may hit one
    // of them needs a fresh cast, one that skips them all can still use the hits.
    std::vector<const btCollisionObject*> stale;
};

class RayMemo {
public:
    // The segment recorded for exactly these end points, or nullptr.
    RaySegment* Find(const btVector3& from, const btVector3& to);
    // An empty segment to record these end points' hits into: `found` (what Find gave for them)
    // emptied, or a new one; nullptr when the memo is full.
    RaySegment* Record(const btVector3& from, const btVector3& to, RaySegment* found);
    // A body's pose or mass frame was rewritten without touching the broad phase.
    void Reposed(const btCollisionObject* body);
    // Anything else moved or changed: nothing recorded stays valid.
    void Clear() { used_ = 0; }

private:
    static constexpr size_t kMaxSegments = 64;  // a step's wheel probes with room to spare
    std::vector<RaySegment> segments_;          // kept across clears so recording does not allocate
    size_t used_ = 0;
};

}  // namespace rl
