// The harbour's landmarks: quays along the water, ship-to-shore cranes, stacked containers and
// boats, moored or out on the water.
#include <algorithm>
#include <cmath>

#include "tools/trackbuilder/LandmarkKinds.h"

namespace trackbuilder {

namespace {

constexpr float kDeg = 57.2957795f;

// Zero and negative values count as not given, so a landmark cannot ask for a size of 0.
float Or(float v, float fallback) { return v > 0 ? v : fallback; }

// The quay's top: a little under the road beside it, level with the verge.
float QuayTop(const LandmarkFrame& f) { return f.roadY - 0.3f; }

}  // namespace

// Each block takes its own frame, so the quay bends with the road. Blocks are 10.6 m long for a
// nominal step of 10 m, to overlap their neighbours.
void BuildQuay(SceneryKit& kit, const Landmark& l) {
    const float D = Or(l.depth, 20), step = 10;
    int k = 0;
    for (float lap : StepsAlong(kit, l.range, step)) {
        LandmarkFrame f = kit.Frame(lap, l.side, l.offset);
        // The wall reaches 2.5 m below the water so its foot stays under the surface. With the
        // road at 5 m and the water at 3 m, top is 4.7 and bottom 0.5: a box 4.2 m high centred at
        // 2.6.
        const float top = QuayTop(f), bottom = kit.WaterLevel(lap, f.origin) - 2.5f;
        Vector3 c = f.At(D * 0.5f, 0, 0);
        c.y = (top + bottom) * 0.5f;
        kit.Box("stone", c, {D, top - bottom, step + 0.6f}, f.yaw);
        // The dark edge and a bollard every other block.
        Vector3 edge = f.At(D - 0.3f, 0, 0);
        edge.y = top + 0.12f;
        kit.Box("dark", edge, {0.6f, 0.25f, step + 0.6f}, f.yaw, false);
        if (k++ % 2 == 0) {
            Vector3 b = f.At(D - 1.2f, 0, 0);
            b.y = top;
            kit.Tube("dark", b, b + Vector3{0, 0.8f, 0}, 0.28f, 0.34f, 8, false);
        }
    }
}

// The cranes share the frame at the start of the range, so they stand in a straight row even where
// the road bends. Three cranes 36 m apart get z = -36, 0 and 36.
void BuildCranes(SceneryKit& kit, const Landmark& l) {
    const float H = Or(l.height, 38), spacing = Or(l.length, 36), portal = 14;
    const int count = l.count > 0 ? l.count : 3;
    LandmarkFrame f = kit.Frame(l.range.from, l.side, l.offset);
    const float top = QuayTop(f);
    auto at = [&](float x, float y, float z) {
        Vector3 p = f.At(x, 0, z);
        p.y = top + y;
        return p;
    };
    for (int k = 0; k < count; ++k) {
        float z = (float(k) - float(count - 1) * 0.5f) * spacing;
        // The portal on four legs, with its beams.
        for (float x : {0.0f, 14.0f})
            for (float dz : {-5.0f, 5.0f}) kit.Box("yellow", at(x, portal * 0.5f, z + dz), {1.2f, portal, 1.2f}, f.yaw);
        for (float dz : {-5.0f, 5.0f}) kit.Box("yellow", at(7, portal, z + dz), {15.2f, 1.6f, 1.2f}, f.yaw);
        for (float x : {0.0f, 14.0f}) kit.Box("yellow", at(x, portal, z), {1.2f, 1.6f, 11.2f}, f.yaw);
        // The A-frame above it and the boom reaching out over the water, stayed from the top.
        for (float dz : {-4.0f, 4.0f}) kit.Box("yellow", at(7, (portal + H) * 0.5f, z + dz), {1.2f, H - portal, 1.2f}, f.yaw);
        kit.Box("yellow", at(7, H, z), {1.4f, 1.4f, 9.2f}, f.yaw);
        // The boom spans x = -13 to 49, 24 m above the quay, and the stays meet its top 2 m short
        // of each end. Its landward arm may hang over the road, since Clear passes pieces 6 m or
        // more above it.
        kit.Box("yellow", at(18, portal + 10, z), {62, 2.2f, 3.0f}, f.yaw);
        kit.Tube("yellow", at(7, H, z), at(47, portal + 11, z), 0.3f, 0.3f, 6);
        kit.Tube("yellow", at(7, H, z), at(-11, portal + 11, z), 0.3f, 0.3f, 6);
        kit.Box("red", at(-4, portal + 12.8f, z), {10, 3.2f, 6}, f.yaw);
        kit.Box("glass", at(20, portal + 7.6f, z), {3, 2.6f, 3}, f.yaw);
    }
}

void BuildContainers(SceneryKit& kit, const Landmark& l) {
    static const char* kPaint[] = {"red", "blue", "metal", "yellow", "white"};
    const int stacks = l.count > 0 ? l.count : 10;
    const int rows = 2;
    LandmarkFrame f = kit.Frame(l.range.from, l.side, l.offset);
    const float top = QuayTop(f);
    for (int s = 0; s < stacks; ++s)
        for (int row = 0; row < rows; ++row) {
            float z = (float(s) - float(stacks - 1) * 0.5f) * 13.0f;
            // The draw is cut to a whole number: 0.7 gives one level, 2.4 gives three.
            int high = 1 + int(kit.Uniform(0, 3));
            for (int level = 0; level < high; ++level) {
                Vector3 c = f.At(1.4f + float(row) * 2.8f, 0, z);
                c.y = top + 1.3f + float(level) * 2.6f;
                kit.Box(kPaint[int(kit.Uniform(0, 5)) % 5], c, {2.5f, 2.55f, 12.2f}, f.yaw);
            }
        }
}

void BuildBoats(SceneryKit& kit, const Landmark& l) {
    static const char* kHull[] = {"white", "blue", "red"};
    const int count = l.count > 0 ? l.count : 5;
    const float length = Or(l.length, 14);
    // A range may run over the start line: from 0.9 to 0.1 gives 0.1 + 1 - 0.9 = 0.2. Each boat
    // takes the middle of an equal share, so five boats there stand at 0.92, 0.96, 0, 0.04 and
    // 0.08.
    float len = l.range.to >= l.range.from ? l.range.to - l.range.from : l.range.to + 1 - l.range.from;
    for (int k = 0; k < count; ++k) {
        float lap = std::fmod(l.range.from + len * (float(k) + 0.5f) / float(count), 1.0f);
        LandmarkFrame f = kit.Frame(lap, l.side, l.offset + kit.Uniform(-4, 4));
        const float wl = kit.WaterLevel(lap, f.origin);
        const float L = length * kit.Uniform(0.75f, 1.25f), B = L * 0.3f;
        float a = (l.yaw + kit.Uniform(-15, 15)) / kDeg;
        // h is the road's forward turned by a about the vertical, in the same sense as a yaw:
        // forward (0, 0, 1) turned 90 degrees becomes (1, 0, 0). r, level as well, is the
        // right-hand side of h.
        Vector3 h{f.forward.x * std::cos(a) + f.forward.z * std::sin(a), 0, -f.forward.x * std::sin(a) + f.forward.z * std::cos(a)};
        Vector3 r{h.z, 0, -h.x};
        Vector3 c{f.origin.x, wl, f.origin.z};
        auto at = [&](float across, float y, float along) { return c + r * across + Vector3{0, y, 0} + h * along; };
        // The hull: narrow keel, full deck, the bow drawn to a point; big ships stand high out of
        // the water so they show over the barriers.
        const float fb = std::max(1.2f, L * 0.1f);
        // Corners 0 to 3 are the keel, 1 m under water; 4 to 7 are the deck in the same order. The
        // first two run left to right, because SceneryKit::Hull takes its bounds' direction from
        // them.
        const Vector3 body[8] = {at(-B * 0.3f, -1.0f, -L * 0.5f), at(B * 0.3f, -1.0f, -L * 0.5f), at(B * 0.3f, -1.0f, L * 0.2f),
                                 at(-B * 0.3f, -1.0f, L * 0.2f),  at(-B * 0.5f, fb, -L * 0.5f),   at(B * 0.5f, fb, -L * 0.5f),
                                 at(B * 0.5f, fb + 0.1f, L * 0.2f), at(-B * 0.5f, fb + 0.1f, L * 0.2f)};
        const Vector3 tipLow = at(0, -1.0f, L * 0.38f), tipHigh = at(0, fb + 0.3f, L * 0.5f);
        // The bow starts from the body's own front corners, so the two hulls meet without a gap.
        // Each tip is given twice to close the front edge to a point within the eight corners a
        // hull takes.
        const Vector3 bow[8] = {body[3], body[2], tipLow, tipLow, body[7], body[6], tipHigh, tipHigh};
        const char* paint = kHull[k % 3];
        kit.Hull(paint, body, false);
        kit.Hull(paint, bow, false);
        // With the factor of 0.75 to 1.25 above, lengths under 28 m give only boats and those from
        // about 47 m only ships.
        if (L < 35) {
            kit.FrameBox("white", at(0, fb + 1.0f, -L * 0.12f), {B * 0.62f, 2.0f, L * 0.34f}, r, h, false);
            kit.FrameBox("dark", at(0, fb + 1.35f, -L * 0.12f), {B * 0.64f, 0.5f, L * 0.3f}, r, h, false);
            // Masts on the sailing boats (most of them): what shows of a marina over the barriers.
            if (k % 3 != 2) kit.Tube("white", at(0, fb, L * 0.08f), at(0, fb + L * 0.8f, L * 0.08f), 0.16f, 0.1f, 5, false);
            continue;
        }
        // A ship: the bridge house aft with its windows and funnel, cargo forward.
        const float house = L * 0.16f;
        kit.FrameBox("white", at(0, fb + house * 0.5f, -L * 0.36f), {B * 0.9f, house, L * 0.12f}, r, h, false);
        kit.FrameBox("dark", at(0, fb + house * 0.85f, -L * 0.36f + L * 0.061f), {B * 0.92f, house * 0.12f, 0.2f}, r, h, false);
        kit.FrameBox("red", at(0, fb + house + 2.5f, -L * 0.42f), {B * 0.2f, 5.0f, B * 0.2f}, r, h, false);
        static const char* kCargo[] = {"red", "blue", "metal", "yellow"};
        // Rows are 6.4 m apart for boxes 6.1 m long. At L = 50 they are centred at z = -12, -5.6,
        // 0.8, 7.2 and 13.6.
        for (float z = -L * 0.24f; z < L * 0.28f; z += 6.4f)
            for (int level = 0; level < 2; ++level)
                kit.FrameBox(kCargo[int(kit.Uniform(0, 4)) % 4], at(0, fb + 1.3f + float(level) * 2.6f, z), {B * 0.8f, 2.55f, 6.1f}, r, h, false);
    }
}

}  // namespace trackbuilder
