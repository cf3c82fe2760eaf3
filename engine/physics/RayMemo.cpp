/*
 * Keeps the hits of recently cast segments in reusable slots. Find looks a segment up by its exact
 * end points, Record empties or opens a slot for the caller to fill, and Reposed marks bodies
 * whose recorded hits no longer hold.
 */
#include "engine/physics/RayMemo.h"

#include <algorithm>

namespace rl {

namespace {
bool Same(const btVector3& a, const btVector3& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); }
}  // namespace

RaySegment* RayMemo::Find(const btVector3& from, const btVector3& to) {
    for (size_t i = 0; i < used_; ++i)
        if (Same(segments_[i].from, from) && Same(segments_[i].to, to)) return &segments_[i];
    return nullptr;
}

RaySegment* RayMemo::Record(const btVector3& from, const btVector3& to, RaySegment* found) {
    RaySegment* s = found;
    if (!s) {
        if (used_ == kMaxSegments) return nullptr;
        // Slots past used_ survive Clear and are taken again first. Growing may move every
        // segment, so pointers from earlier Find or Record calls must not be kept across this.
        if (used_ == segments_.size()) segments_.emplace_back();
        s = &segments_[used_++];
        s->from = from;
        s->to = to;
    }
    s->hits.clear();
    s->bodies.clear();
    s->stale.clear();
    return s;
}

void RayMemo::Reposed(const btCollisionObject* body) {
    for (size_t i = 0; i < used_; ++i) {
        RaySegment& s = segments_[i];
        // A body the segment never crossed is not offered to a fresh cast either.
        if (std::find(s.bodies.begin(), s.bodies.end(), body) == s.bodies.end()) continue;
        if (std::find(s.stale.begin(), s.stale.end(), body) == s.stale.end()) s.stale.push_back(body);
    }
}

}  // namespace rl
