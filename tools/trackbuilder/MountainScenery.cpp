// The mountains' landmarks: rock faces rising beside the road and villages of gabled houses
// round a church.
#include <algorithm>
#include <cmath>

#include "tools/trackbuilder/LandmarkKinds.h"

namespace trackbuilder {

namespace {

float Or(float v, float fallback) { return v > 0 ? v : fallback; }

// The lowest ground under a footprint, so a building on a slope stands on all its corners.
float LowestGround(const SceneryKit& kit, const LandmarkFrame& f, float x, float z, float across, float along) {
    float low = 1e9f;
    for (float dx : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f}) low = std::min(low, kit.Ground(f.At(x + dx * across, 0, z + dz * along)));
    return low;
}

}  // namespace

void BuildRockFace(SceneryKit& kit, const Landmark& l) {
    const float H = Or(l.height, 22), D = Or(l.depth, 12), step = 8;
    for (float lap : StepsAlong(kit, l.range, step)) {
        LandmarkFrame f = kit.Frame(lap, l.side, l.offset + kit.Uniform(0, 3));
        const float base = LowestGround(kit, f, D * 0.5f, 0, D, step) - 2.0f;
        const float h = H * kit.Uniform(0.55f, 1.15f), depth = D * kit.Uniform(0.7f, 1.3f);
        const float half = step * kit.Uniform(0.65f, 0.85f), lean = kit.Uniform(1.0f, 4.0f);
        auto j = [&] { return kit.Uniform(-1.5f, 1.5f); };
        // A slab beside the road with its corners broken up; x is outwards, whichever side.
        const float s = l.side == "left" ? -1.0f : 1.0f;
        auto p = [&](float x, float y, float z) {
            Vector3 v = f.origin + f.right * (x * s) + f.forward * z;
            v.y = base + y;
            return v;
        };
        // The near face is the steep, high one; its top leans back from the road.
        const Vector3 nearLo[2] = {p(0, 0, -half), p(0, 0, half)}, farLo[2] = {p(depth, 0, -half), p(depth, 0, half)};
        const Vector3 nearHi[2] = {p(lean + j(), h + j(), -half * 0.8f + j()), p(lean + j(), h + j(), half * 0.8f + j())};
        const Vector3 farHi[2] = {p(depth + j(), h * 0.8f + j(), -half * 0.8f + j()), p(depth + j(), h * 0.8f + j(), half * 0.8f + j())};
        // The ring runs -x-z, +x-z, +x+z, -x+z along the road's right: near is -x on the right side.
        const Vector3(&lo)[2] = s > 0 ? nearLo : farLo;
        const Vector3(&lo2)[2] = s > 0 ? farLo : nearLo;
        const Vector3(&hi)[2] = s > 0 ? nearHi : farHi;
        const Vector3(&hi2)[2] = s > 0 ? farHi : nearHi;
        const Vector3 corners[8] = {lo[0], lo2[0], lo2[1], lo[1], hi[0], hi2[0], hi2[1], hi[1]};
        kit.Hull("rock", corners);
    }
}

void BuildVillage(SceneryKit& kit, const Landmark& l) {
    const int houses = l.count > 0 ? l.count : 10;
    const float spread = Or(l.length, 140);
    LandmarkFrame f = kit.Frame(l.range.from, l.side, l.offset);
    const int perRow = (houses + 1) / 2;
    for (int k = 0; k < houses; ++k) {
        const int row = k % 2;
        const float z = (float(k / 2) - float(perRow - 1) * 0.5f) * (spread / float(perRow)) + (row ? 6.0f : 0.0f);
        const float x = row ? 24.0f : 4.0f;
        const bool church = k == 2 * (perRow / 2) + 1;  // the middle of the far row
        const float w = church ? 20 : kit.Uniform(8, 12), d = church ? 10 : kit.Uniform(7, 9), h = church ? 9 : kit.Uniform(5, 7);
        const float yaw = f.yaw + (church ? 0.0f : kit.Uniform(-8, 8));
        const float ground = LowestGround(kit, f, x + d * 0.5f, z, d, w);
        Vector3 c = f.At(x + d * 0.5f, 0, z);
        c.y = ground;
        kit.Box(church ? "white" : "walls", c + Vector3{0, (h - 2) * 0.5f, 0}, {d, h + 2, w}, yaw);
        kit.Gable("roof", c + Vector3{0, h - 1, 0}, {d + 1.2f, church ? 5.0f : 3.4f, w + 1.0f}, yaw);
        if (church) {
            // The bell tower at the end of the nave, with its spire.
            Vector3 t = c + f.forward * (w * 0.5f + 2.2f);
            kit.Box("white", t + Vector3{0, 9, 0}, {4.6f, 22, 4.6f}, yaw);
            kit.Tube("dark", t + Vector3{0, 20, 0}, t + Vector3{0, 30, 0}, 3.3f, 0.0f, 4);
        } else {
            kit.Box("dark", c + Vector3{0, h + 1.6f, 0} + f.forward * (w * 0.25f), {0.8f, 2.2f, 0.8f}, yaw);
        }
    }
}

}  // namespace trackbuilder
