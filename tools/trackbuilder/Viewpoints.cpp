/*
 * Spreads replay camera placements evenly along the centre line, choosing a side, an offset and a
 * height for each and turning it to face the road at its own point.
 */
#include "tools/trackbuilder/Viewpoints.h"

#include <cmath>
#include <cstdio>

#include "engine/math/Quaternion.h"

namespace trackbuilder {

namespace {

bool Inside(const Placement& box, const Vector3& p) {
    // Undoes the box's yaw so the point can be tested along the box's own axes, with 2 units of
    // slack above and below.
    Vector3 local = rl::Quaternion::Euler(0, -box.yaw, 0) * (p - box.position);
    return std::fabs(local.x) <= box.size.x * 0.5f && std::fabs(local.y) <= box.size.y * 0.5f + 2 && std::fabs(local.z) <= box.size.z * 0.5f;
}

float YawTowards(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    return std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
}

}  // namespace

std::vector<Placement> PlaceViewpoints(const TrackDescription& d, const CentreLine& line, const TrackGeometry& g, float spacing) {
    std::vector<Placement> out;
    const float length = line.Length();
    if (length <= 0 || spacing <= 0) return out;
    // Rounding up keeps the gaps within spacing: 1000 m at 90 gives 12 stops 83.3 m apart, the
    // first at 41.7 m.
    const int count = std::max(3, int(std::ceil(length / spacing)));
    for (int k = 0; k < count; ++k) {
        const float along = (float(k) + 0.5f) * length / float(count);
        CentreSample c = line.At(along);
        // The outside of the bend sees more of it; on straights the sides alternate.
        int side = std::fabs(c.curvature) > 0.004f ? (c.curvature > 0 ? -1 : 1) : (k % 2 == 0 ? 1 : -1);
        bool tunnel = false;
        for (const Placement& t : g.tunnelZones) tunnel = tunnel || Inside(t, c.position);
        // In a tunnel the camera stays 1.5 inside the road's edge; elsewhere it stands 4 beyond
        // the barrier offset.
        const float lateral = tunnel ? c.width * 0.5f - 1.5f : c.width * 0.5f + d.barrierOffset + 4.0f;
        const float up = tunnel ? 3.5f : 4.5f;
        Vector3 p = c.position + c.right * (float(side) * lateral) + Vector3{0, up, 0};
        char name[32];
        std::snprintf(name, sizeof name, "Viewpoint%02d", k + 1);
        out.push_back(Placement{name, p, YawTowards(p, c.position), {1, 1, 1}, along / length});
    }
    return out;
}

}  // namespace trackbuilder
