#include "tools/trackbuilder/EnvironmentPlan.h"

#include <algorithm>
#include <cmath>

#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/TrackDescription.h"
#include "tools/trackbuilder/TrackGeometry.h"

namespace trackbuilder {

namespace {

constexpr float kLampSpacing = 45;     // metres along the road between street lamps
constexpr float kLampHeight = 7.5f;
constexpr float kGapWidth = 6.5f;      // the way through the road block, centred on the route
constexpr float kGateSpacing = 30;     // between the block's two gates
constexpr float kCloseAhead = 260;     // the block shows once the player passes this far before it
constexpr float kOpenAfter = 120;      // and goes once the player is this far past its last gate

float YawOf(const Vector3& f) { return std::atan2(f.x, f.z) * 57.2957795f; }
Vector3 FlatRight(const CentreSample& c) { return Vector3{c.right.x, 0, c.right.z}.Normalized(); }

bool InAny(const std::vector<LapRange>& ranges, float f) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const LapRange& r) { return r.Contains(f); });
}
bool WaterOn(const TrackDescription& d, float f, int side) {
    return std::any_of(d.water.begin(), d.water.end(),
                       [&](const SideFeature& w) { return w.range.Contains(f) && (w.side == "left" ? -1 : 1) == side; });
}

TrackMesh& AddMesh(TrackGeometry& g, const std::string& name, const std::string& colour, float smoothness = 0.3f) {
    g.meshes.push_back({name, colour, false, "Default", smoothness, {}, {}, {}});
    return g.meshes.back();
}

// Lamp posts on the left of the road (the right where water lies left), outside the barrier, each
// with an arm reaching over the edge of the road; none in tunnels or over the rail crossing.
void PlanLamps(const TrackDescription& d, const CentreLine& line, TrackGeometry& g) {
    MeshData& posts = AddMesh(g, "lamp_posts", "#5b6066").mesh;
    MeshData& heads = AddMesh(g, "lamp_heads", "#d8d6cc", 0.6f).mesh;
    const float L = line.Length();
    for (float s = 20; s < L - 10; s += kLampSpacing) {
        const CentreSample c = line.At(s);
        const float f = s / L;
        if (InAny(d.tunnels, f) || (d.railCrossing && d.railCrossing->Contains(f))) continue;
        const int side = WaterOn(d, f, -1) ? 1 : -1;
        if (WaterOn(d, f, side)) continue;
        const Vector3 across = FlatRight(c) * float(side);
        const float yaw = YawOf(c.forward);
        const Vector3 foot = c.position + across * (c.width * 0.5f + d.barrierOffset + 1.2f) - Vector3{0, 1.0f, 0};
        posts.AddCylinder(foot, 0.14f, 0.09f, kLampHeight + 1.0f, 6);
        const float reach = d.barrierOffset + 3.2f;
        const Vector3 top = foot + Vector3{0, kLampHeight + 0.9f, 0};
        posts.AddBox(top - across * (reach * 0.5f), {reach, 0.12f, 0.12f}, yaw);
        const Vector3 head = top - across * reach - Vector3{0, 0.12f, 0};
        heads.AddBox(head, {0.5f, 0.16f, 0.9f}, yaw);
        g.environment.lampLights.push_back({head - Vector3{0, 0.25f, 0}, yaw, {}});
    }
}

// The straightest stretch in the middle of the lap, away from tunnels, water and the rail crossing.
float RoadBlockDistance(const TrackDescription& d, const CentreLine& line) {
    const float L = line.Length();
    float best = -1, bestCurve = 1e9f;
    for (float s = 0.2f * L; s < 0.65f * L; s += 10) {
        float worst = 0;
        bool clear = true;
        for (float t = s - 60; t <= s + kGateSpacing + 60 && clear; t += 5) {
            const float f = std::fmod(t + L, L) / L;
            clear = !InAny(d.tunnels, f) && !(d.railCrossing && d.railCrossing->Contains(f)) && !WaterOn(d, f, -1) && !WaterOn(d, f, 1);
            worst = std::max(worst, std::fabs(line.At(t).curvature));
        }
        if (clear && worst < bestCurve) best = s, bestCurve = worst;
    }
    return best;
}

// Two gates of barriers across the road, each leaving a gap on the racing line: the route's racers
// ride through it (their route nodes lead through the gap), nobody is shut in.
void PlanRoadBlock(const TrackDescription& d, const CentreLine& line, TrackGeometry& g) {
    const float s0 = RoadBlockDistance(d, line);
    if (s0 < 0 || g.routeNodes.empty()) return;
    const float L = line.Length();
    EnvironmentPlan& e = g.environment;
    e.roadBlockLap = s0 / L;
    for (float s : {s0, s0 + kGateSpacing}) {
        const CentreSample c = line.At(s);
        const Vector3 right = FlatRight(c);
        // Where the racing line crosses this gate, kept far enough in for a barrier on both sides.
        const Placement* nearest = &g.routeNodes.front();
        for (const Placement& n : g.routeNodes)
            if ((n.position - c.position).SqrMagnitude() < (nearest->position - c.position).SqrMagnitude()) nearest = &n;
        const float half = c.width * 0.5f;
        const float line0 = std::clamp(Vector3::Dot(nearest->position - c.position, right), -half + kGapWidth * 0.5f + 1.5f,
                                       half - kGapWidth * 0.5f - 1.5f);
        const float yaw = YawOf(c.forward);
        const float edge = half + 0.3f;
        const float leftEnd = line0 - kGapWidth * 0.5f, rightStart = line0 + kGapWidth * 0.5f;
        e.roadBlocks.push_back({c.position + right * ((-edge + leftEnd) * 0.5f), yaw, {leftEnd + edge, 1.1f, 0.6f}});
        e.roadBlocks.push_back({c.position + right * ((rightStart + edge) * 0.5f), yaw, {edge - rightStart, 1.1f, 0.6f}});
    }
    auto zone = [&](float s) {
        const CentreSample c = line.At(std::fmod(s + L, L));
        return EnvironmentPlan::Spot{c.position + Vector3{0, 2, 0}, YawOf(c.forward), {c.width + 2 * d.barrierOffset, 5, 4}};
    };
    e.closeZone = zone(s0 - kCloseAhead);
    e.openZone = zone(s0 + kGateSpacing + kOpenAfter);
}

// A lighthouse on a rock out in the first stretch of water, beyond the quay.
void PlanLighthouse(const TrackDescription& d, const CentreLine& line, TrackGeometry& g) {
    if (d.water.empty()) return;
    const SideFeature& w = d.water.front();
    const float len = w.range.to >= w.range.from ? w.range.to - w.range.from : w.range.to + 1 - w.range.from;
    const CentreSample c = line.AtFraction(std::fmod(w.range.from + len * 0.55f, 1.0f));
    const int side = w.side == "left" ? -1 : 1;
    const Vector3 foot = c.position + FlatRight(c) * float(side) * (w.offset + 34) - Vector3{0, 2.5f, 0};
    g.environment.lighthouse.push_back({foot, YawOf(c.forward), {}});
    MeshData& rock = AddMesh(g, "lighthouse_rock", "#6b6660", 0.1f).mesh;
    rock.AddCylinder(foot - Vector3{0, 2, 0}, 9, 6, 4.5f, 10);
    rock.AddBox(foot + Vector3{0, 2.45f, 0}, {12, 0.4f, 12}, 0);
    MeshData& tower = AddMesh(g, "lighthouse", "#f2f0ea", 0.4f).mesh;
    // White, a red band, white: tapering from 2.4 m at the foot to 1.7 m under the gallery.
    tower.AddCylinder(foot + Vector3{0, 2.6f, 0}, 2.4f, 2.15f, 6, 12);
    tower.AddCylinder(foot + Vector3{0, 14.6f, 0}, 1.9f, 1.7f, 5, 12);
    tower.AddBox(foot + Vector3{0, 19.8f, 0}, {4.6f, 0.4f, 4.6f}, 0);  // the gallery
    tower.AddCylinder(foot + Vector3{0, 23.2f, 0}, 1.6f, 0.2f, 1.6f, 12);  // the roof
    MeshData& band = AddMesh(g, "lighthouse_band", "#b8322c", 0.4f).mesh;
    band.AddCylinder(foot + Vector3{0, 8.6f, 0}, 2.15f, 1.9f, 6, 12);
}

}  // namespace

void PlanEnvironment(const TrackDescription& d, const CentreLine& line, TrackGeometry& g) {
    PlanLamps(d, line, g);
    PlanRoadBlock(d, line, g);
    PlanLighthouse(d, line, g);
}

}  // namespace trackbuilder
