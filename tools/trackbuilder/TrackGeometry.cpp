/*
 * Turns a track description and its sampled centre line into the meshes, volumes and markers of a
 * lap. BuildGeometry runs the builders one after another over a shared Context, which carries the
 * inputs, the geometry being filled and the random generator; builders fetch meshes by name and
 * append to them. The centre line is a closed loop, so loops over its samples join the last one
 * back to the first, and sideways offsets follow the sample's right vector, negative to the left.
 * Order matters: the clock needs the grid slots, and scenery is scattered over bounds that the
 * terrain step has widened.
 */
#include "tools/trackbuilder/Viewpoints.h"
#include "tools/trackbuilder/TrackGeometry.h"
#include "tools/trackbuilder/Surfaces.h"
#include "tools/trackbuilder/Landmarks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>

namespace trackbuilder {

namespace {

constexpr float kDeg = 57.2957795f;

// Heading in degrees about +Y: 0 along +Z and 90 along +X, so {1, 0, 0} gives atan2(1, 0) = 90.
// The y component is ignored, so a climb does not alter the yaw.
float YawOf(const Vector3& f) { return std::atan2(f.x, f.z) * kDeg; }

// Eases from 0 to 1 with no slope at either end: 0.25 gives 0.156 and 0.5 gives 0.5. The clamp
// matters because callers pass negative values for points nearer the road than the start of a
// blend.
float Smoothstep(float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

// An empty list gives false, so a lap without tunnels counts as open air throughout.
bool InAny(const std::vector<LapRange>& ranges, float f) {
    for (auto& r : ranges)
        if (r.Contains(f)) return true;
    return false;
}

// A strip following the centre line between two signed lateral offsets at a height above the surface.
void AddStrip(MeshData& m, const CentreLine& line, float offsetA, float offsetB, float lift,
              const std::function<bool(const CentreSample&)>& include, float vScale = 0.1f) {
    const auto& s = line.Samples();
    size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const CentreSample& a = s[i];
        const CentreSample& b = s[(i + 1) % n];
        // The test looks at the start sample alone, so a piece runs on to the next sample even if
        // that one fails. Dashes therefore begin and end on samples.
        if (!include(a)) continue;
        auto edge = [&](const CentreSample& c, float off) { return c.position + c.right * off + c.up * lift; };
        // On the closing segment b is the first sample again, whose distance has started over; the
        // lap length takes its place so that v keeps rising instead of running backwards over the
        // whole lap.
        float va = a.distance * vScale, vb = (i + 1 == n ? line.Length() : b.distance) * vScale;
        uint32_t p0 = m.AddVertex(edge(a, offsetA), a.up, {0, va});
        uint32_t p1 = m.AddVertex(edge(a, offsetB), a.up, {1, va});
        uint32_t p2 = m.AddVertex(edge(b, offsetB), b.up, {1, vb});
        uint32_t p3 = m.AddVertex(edge(b, offsetA), b.up, {0, vb});
        m.AddQuad(p0, p3, p2, p1);
    }
}

// Offsets measured from the road edge outwards (side -1 left, +1 right).
float EdgeOffset(const CentreSample& c, int side, float beyond) { return side * (c.width * 0.5f + beyond); }

// Builds the wall as separate quads for the inner face, top and outer face, each with its own
// vertices so that the edges stay hard. `beyond` is the gap from the road edge to the inner face,
// and `thickness` grows away from the road.
void AddWall(MeshData& m, const CentreLine& line, int side, float beyond, float height, float thickness,
             const std::function<bool(const CentreSample&)>& include) {
    const auto& s = line.Samples();
    size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const CentreSample& a = s[i];
        const CentreSample& b = s[(i + 1) % n];
        if (!include(a)) continue;
        // Offsets run along the flattened right vector, which keeps the wall upright and its
        // thickness level on a banked road. The foot is sunk 0.3 below the centre line's height to
        // hide gaps at the ground.
        auto base = [&](const CentreSample& c, float extra) {
            Vector3 flatRight = Vector3{c.right.x, 0, c.right.z}.Normalized();
            return c.position + flatRight * (EdgeOffset(c, side, beyond) + side * extra) - Vector3{0, 0.3f, 0};
        };
        // Adds back the 0.3 by which the foot is sunk, so `height` is measured from the centre
        // line: a height of 1.1 gives a face 1.4 tall with its top at 1.1.
        Vector3 up{0, height + 0.3f, 0};
        Vector3 flatRight = Vector3{a.right.x, 0, a.right.z}.Normalized();
        Vector3 inward = flatRight * float(-side);
        // Inner face (towards the road), top, outer face.
        Vector3 a0 = base(a, 0), b0 = base(b, 0), a1 = base(a, thickness), b1 = base(b, thickness);
        uint32_t i0 = m.AddVertex(a0, inward, {0, 0}), i1 = m.AddVertex(b0, inward, {1, 0});
        uint32_t i2 = m.AddVertex(b0 + up, inward, {1, 1}), i3 = m.AddVertex(a0 + up, inward, {0, 1});
        // Mirroring the wall to the other side reverses the vertex order, so the winding is
        // swapped to keep the face turned towards the road. The outer face below uses the opposite
        // choice because it looks the other way.
        if (side > 0) m.AddQuad(i0, i3, i2, i1);
        else m.AddQuad(i0, i1, i2, i3);
        uint32_t t0 = m.AddVertex(a0 + up, {0, 1, 0}, {0, 0}), t1 = m.AddVertex(b0 + up, {0, 1, 0}, {1, 0});
        uint32_t t2 = m.AddVertex(b1 + up, {0, 1, 0}, {1, 1}), t3 = m.AddVertex(a1 + up, {0, 1, 0}, {0, 1});
        if (side > 0) m.AddQuad(t0, t3, t2, t1);
        else m.AddQuad(t0, t1, t2, t3);
        uint32_t o0 = m.AddVertex(a1, -inward, {0, 0}), o1 = m.AddVertex(b1, -inward, {1, 0});
        uint32_t o2 = m.AddVertex(b1 + up, -inward, {1, 1}), o3 = m.AddVertex(a1 + up, -inward, {0, 1});
        if (side > 0) m.AddQuad(o0, o1, o2, o3);
        else m.AddQuad(o0, o3, o2, o1);
    }
}

// State passed through the builders. It holds references, so the description, centre line and
// geometry must outlive it.
struct Context {
    const TrackDescription& d;
    const CentreLine& line;
    TrackGeometry& g;
    // Seeded from the description, so a repeated run draws the same sequence. Trees are what uses
    // it here, and an extra draw or a changed rejection test moves the trees that come after it.
    std::mt19937 rng;
    Context(const TrackDescription& desc, const CentreLine& l, TrackGeometry& geo) : d(desc), line(l), g(geo), rng(desc.seed) {}
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    // Returns the mesh of that name, creating it on first use. Colour, collider and layer take
    // effect on creation; a later call with the same name gets the existing mesh and its settings
    // unchanged.
    TrackMesh& Mesh(const std::string& name, const std::string& colour, bool collider = false,
                    const std::string& layer = "Default") {
        for (auto& m : g.meshes)
            if (m.name == name) return m;
        g.meshes.push_back({name, colour, collider, layer, 0.1f, {}, {}, {}});
        return g.meshes.back();
    }
    float Fraction(const CentreSample& c) const { return c.distance / line.Length(); }
    bool InTunnel(const CentreSample& c) const { return InAny(d.tunnels, Fraction(c)); }
};

// The railway crossing the road on its bridge: the middle of the line at the deck's height, its
// flat direction, the road's direction under it and its half length.
struct RailLine {
    Vector3 centre, along, across;
    // Twice this half length is the 360 written out in BuildSetPiecePlaces for the deck, the rails
    // and their spot, so the two must change together.
    float deckY = 0, half = 180;
};

// Derives the line afresh from the description for each caller, so that the bridge, cutting, piers
// and tree clearance agree. The railway crosses at right angles: its direction is the road's
// flattened right vector, and the deck's middle sits 8 above the road. Without a crossing the
// result is empty, which callers must test.
std::optional<RailLine> RailLineOf(const Context& cx) {
    if (!cx.d.railCrossing) return std::nullopt;
    CentreSample c = cx.line.AtFraction(cx.d.railCrossing->from);
    RailLine r;
    r.along = Vector3{c.right.x, 0, c.right.z}.Normalized();
    r.across = Vector3{c.forward.x, 0, c.forward.z}.Normalized();
    r.deckY = c.position.y + 8.0f;
    r.centre = {c.position.x, r.deckY, c.position.z};
    return r;
}

void BuildRoad(Context& cx) {
    MeshData& road = cx.Mesh("road", "#3a3c40", true, "Ground").mesh;
    const auto& s = cx.line.Samples();
    size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const CentreSample& a = s[i];
        const CentreSample& b = s[(i + 1) % n];
        // Dividing distance by width makes the texture repeat once per road width travelled: on an
        // 8 m road, 40 m along gives v = 5. Neighbouring segments compute the same v at their
        // shared sample, so the pattern runs on without a step there.
        float va = a.distance / a.width, vb = (i + 1 == n ? cx.line.Length() : b.distance) / b.width;
        // Shoulders a metre beyond each edge so wheels never drop off a sharp edge.
        float ha = a.width * 0.5f + 1.0f, hb = b.width * 0.5f + 1.0f;
        uint32_t p0 = road.AddVertex(a.position - a.right * ha, a.up, {0, va});
        uint32_t p1 = road.AddVertex(a.position + a.right * ha, a.up, {1, va});
        uint32_t p2 = road.AddVertex(b.position + b.right * hb, b.up, {1, vb});
        uint32_t p3 = road.AddVertex(b.position - b.right * hb, b.up, {0, vb});
        road.AddQuad(p0, p3, p2, p1);
    }
    // Painted lines: solid edges and a dashed centre line.
    MeshData& lines = cx.Mesh("lines", "#e8e8e0").mesh;
    for (int side : {-1, 1}) {
        const auto& samples = cx.line.Samples();
        for (size_t i = 0; i < n; ++i) {
            const CentreSample& a = samples[i];
            const CentreSample& b = samples[(i + 1) % n];
            // The edge line's middle lies 0.4 inside the road edge, 3.6 from the centre on an 8 m
            // road, and the line is 0.18 wide. The 0.02 lift keeps the paint from flickering
            // against the road surface.
            float oa = side * (a.width * 0.5f - 0.4f), ob = side * (b.width * 0.5f - 0.4f);
            uint32_t p0 = lines.AddVertex(a.position + a.right * (oa - 0.09f) + a.up * 0.02f, a.up, {0, 0});
            uint32_t p1 = lines.AddVertex(a.position + a.right * (oa + 0.09f) + a.up * 0.02f, a.up, {1, 0});
            uint32_t p2 = lines.AddVertex(b.position + b.right * (ob + 0.09f) + b.up * 0.02f, b.up, {1, 1});
            uint32_t p3 = lines.AddVertex(b.position + b.right * (ob - 0.09f) + b.up * 0.02f, b.up, {0, 1});
            lines.AddQuad(p0, p3, p2, p1);
        }
    }
    // Paint covers the first 5 m of each 12 m, rounded to the sample spacing.
    AddStrip(lines, cx.line, -0.08f, 0.08f, 0.02f,
             [](const CentreSample& c) { return std::fmod(c.distance, 12.0f) < 5.0f; });
    // Kerbs on the corners, red and white blocks.
    MeshData& red = cx.Mesh("kerb_red", "#c8202a").mesh;
    MeshData& white = cx.Mesh("kerb_white", "#f0f0f0").mesh;
    for (size_t i = 0; i < n; ++i) {
        const CentreSample& a = s[i];
        const CentreSample& b = s[(i + 1) % n];
        // Curvature is the inverse of the radius, so bends wider than 140 m get no kerb.
        if (std::fabs(a.curvature) < 1.0f / 140.0f || cx.InTunnel(a)) continue;
        // The colour changes with each 2 m of lap distance: 3 m gives int(1.5) = 1, white, and 5 m
        // gives 2, red. A block takes its colour from its start sample.
        MeshData& m = (int(a.distance / 2.0f) % 2 == 0) ? red : white;
        for (int side : {-1, 1}) {
            // The kerb covers the 1 m shoulder that BuildRoad adds outside the road edge, raised
            // 0.04 so that it shows above it.
            float ia = side * (a.width * 0.5f), oa = side * (a.width * 0.5f + 1.0f);
            float ib = side * (b.width * 0.5f), ob = side * (b.width * 0.5f + 1.0f);
            uint32_t p0 = m.AddVertex(a.position + a.right * ia + a.up * 0.04f, a.up, {0, 0});
            uint32_t p1 = m.AddVertex(a.position + a.right * oa + a.up * 0.04f, a.up, {1, 0});
            uint32_t p2 = m.AddVertex(b.position + b.right * ob + b.up * 0.04f, b.up, {1, 1});
            uint32_t p3 = m.AddVertex(b.position + b.right * ib + b.up * 0.04f, b.up, {0, 1});
            if (side > 0) m.AddQuad(p0, p3, p2, p1);
            else m.AddQuad(p0, p1, p2, p3);
        }
    }
}

void BuildBarriers(Context& cx) {
    MeshData& walls = cx.Mesh("barriers", "#b9bcc2", true, "Default").mesh;
    auto open = [&](const CentreSample& c) { return !cx.InTunnel(c); };
    // Barriers stop where tunnels begin, since the tunnel has its own walls nearer to the road or
    // further out, depending on barrierOffset.
    for (int side : {-1, 1}) AddWall(walls, cx.line, side, cx.d.barrierOffset, 1.1f, 0.5f, open);
    // Tunnels: tall walls and a roof.
    if (cx.d.tunnels.empty()) return;
    MeshData& tunnel = cx.Mesh("tunnel", "#6d6760", true, "Default").mesh;
    auto inside = [&](const CentreSample& c) { return cx.InTunnel(c); };
    // The walls stand 1.5 beyond the road edge and are 2 thick, so their outer faces lie 3.5 out,
    // which is the roof's overhang below. Changing one of these numbers opens a gap or leaves a
    // ledge.
    for (int side : {-1, 1}) AddWall(tunnel, cx.line, side, 1.5f, 7.0f, 2.0f, inside);
    const auto& s = cx.line.Samples();
    size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const CentreSample& a = s[i];
        const CentreSample& b = s[(i + 1) % n];
        if (!inside(a)) continue;
        float ha = a.width * 0.5f + 3.5f, hb = b.width * 0.5f + 3.5f;
        // The underside of the roof is at 6.7, below the wall tops at 7, so the walls overlap the
        // roof slab and no light shows at the joint. The upper face is 0.6 higher, at 7.3.
        Vector3 up{0, 6.7f, 0};
        // Roof faces down into the tunnel and up to the sky.
        for (int face : {-1, 1}) {
            Vector3 nrm{0, float(face), 0};
            Vector3 lift = up + Vector3{0, face > 0 ? 0.6f : 0.0f, 0};
            uint32_t p0 = tunnel.AddVertex(a.position - a.right * ha + lift, nrm, {0, 0});
            uint32_t p1 = tunnel.AddVertex(a.position + a.right * ha + lift, nrm, {1, 0});
            uint32_t p2 = tunnel.AddVertex(b.position + b.right * hb + lift, nrm, {1, 1});
            uint32_t p3 = tunnel.AddVertex(b.position - b.right * hb + lift, nrm, {0, 1});
            if (face > 0) tunnel.AddQuad(p0, p3, p2, p1);
            else tunnel.AddQuad(p0, p1, p2, p3);
        }
    }
    for (const LapRange& r : cx.d.tunnels) {
        // A range may run over the start line, with `to` below `from`: 0.9 to 0.1 gives 0.1 + 1 -
        // 0.9 = 0.2 of a lap. Its middle is then 1.0, so AtFraction can be handed values of 1 and
        // above.
        float len = r.to >= r.from ? r.to - r.from : r.to + 1 - r.from;
        CentreSample mid = cx.line.AtFraction(r.from + len * 0.5f);
        float length = len * cx.line.Length();
        // The box fits between the tunnel walls, 1.5 beyond each road edge, and reaches from the
        // road up to 6. Its lap fraction marks the tunnel's entrance, not the box's middle.
        cx.g.tunnelZones.push_back({"Tunnel", mid.position + Vector3{0, 3, 0}, YawOf(mid.forward),
                                    {mid.width + 3, 6, length}, r.from});
    }
}

// The sum stays within -28 to 28. Callers add 25 and scale the result by distance from the road,
// which is what makes the hills grow; on flat tracks it adds nothing.
float BaseTerrain(Context& cx, float x, float z) {
    if (!cx.d.mountainTerrain) return 0;
    // Rolling hills that grow away from the road.
    return 18.0f * (std::sin(x * 0.011f) * std::cos(z * 0.009f)) + 10.0f * std::sin(x * 0.023f + z * 0.017f);
}

// Judges the side by the sign of the distance along the flattened right vector, so the point's
// height has no effect. A side other than "left" is treated as right, and a point exactly on the
// dividing line belongs to neither.
bool OnSide(const CentreSample& c, const Vector3& p, const std::string& side) {
    float lateral = Vector3::Dot(p - c.position, Vector3{c.right.x, 0, c.right.z}.Normalized());
    return side == "left" ? lateral < 0 : lateral > 0;
}

// Lays a height grid over the lap's bounds plus a margin, then turns it into one mesh. A corner's
// height blends from road level to open country by its distance from the centre line, and then the
// water, the tunnel hill and the railway cutting adjust it in that order, so a later one wins
// where they overlap.
void BuildTerrain(Context& cx) {
    const float cell = 10.0f;
    Vector3 mn = cx.g.boundsMin - Vector3{cx.d.terrainMargin, 0, cx.d.terrainMargin};
    Vector3 mx = cx.g.boundsMax + Vector3{cx.d.terrainMargin, 0, cx.d.terrainMargin};
    // Rounding up means the last row and column can lie up to one cell beyond the margin, so the
    // margin is fully covered.
    int nx = int(std::ceil((mx.x - mn.x) / cell)), nz = int(std::ceil((mx.z - mn.z) / cell));
    MeshData& ground = cx.Mesh("terrain", cx.d.groundColour, true, "Ground").mesh;
    std::vector<float> h(size_t((nx + 1) * (nz + 1)));
    const std::optional<RailLine> rail = RailLineOf(cx);
    float baseLevel = cx.g.boundsMin.y;
    for (int iz = 0; iz <= nz; ++iz) {
        for (int ix = 0; ix <= nx; ++ix) {
            Vector3 p{mn.x + ix * cell, 0, mn.z + iz * cell};
            float lap = 0;
            float dist = cx.line.DistanceTo(p, &lap);
            CentreSample c = cx.line.At(lap);
            // Up to 3 m beyond the barrier line the ground stays at road level; both blends start
            // from here.
            float near = c.width * 0.5f + cx.d.barrierOffset + 3.0f;
            float far = BaseTerrain(cx, p.x, p.z) + (cx.d.mountainTerrain ? c.position.y : baseLevel - 0.4f);
            // In the mountains the hills rise over 120 m. At 60 m past `near` with a BaseTerrain
            // of 0, Smoothstep gives 0.5 and the ground stands at -2 + 25 * 0.5 = 10.5 above the
            // road.
            if (cx.d.mountainTerrain) far = c.position.y - 2.0f + (BaseTerrain(cx, p.x, p.z) + 25.0f) * Smoothstep((dist - near) / 120.0f);
            // Keeps the ground 0.35 under the road so that the coarse 10 m cells do not poke
            // through its surface.
            float roadLevel = c.position.y - 0.35f;
            float t = Smoothstep((dist - near) / 35.0f);
            float height = roadLevel + (far - roadLevel) * t;
            // Water: the ground drops well below the surface beyond the feature's edge.
            for (auto& w : cx.d.water)
                if (w.range.Contains(lap / cx.line.Length()) && dist > w.offset && OnSide(c, p, w.side))
                    height = std::min(height, c.position.y - 6.0f);
            // The hill it bores through rises only beyond a cell and a half from the edge, so no
            // ground triangle reaching up to it spans the road inside the tunnel.
            if (cx.InTunnel(c) && dist > near + 1.5f * cell) height = std::max(height, c.position.y + 9.0f);
            // The railway runs through a cutting wherever the hills rise above its deck, wide
            // enough that no ground cell it crosses reaches up to the rails.
            if (rail && dist > near + 8.0f) {
                Vector3 q = p - rail->centre;
                float along = std::fabs(Vector3::Dot(q, rail->along)), across = std::fabs(Vector3::Dot(q, rail->across));
                // Caps the ground at 1.5 below the deck within 12 m of the track, with sides
                // rising 0.6 per metre beyond: 22 m out the cap is 4.5 above the deck. Taking the
                // minimum leaves lower ground as it is, and the extra 15 carries the cutting past
                // the ends of the line.
                if (along < rail->half + 15.0f) height = std::min(height, rail->deckY - 1.5f + std::max(0.0f, across - 12.0f) * 0.6f);
            }
            h[size_t(iz * (nx + 1) + ix)] = height;
        }
    }
    auto at = [&](int ix, int iz) { return h[size_t(iz * (nx + 1) + ix)]; };
    for (int iz = 0; iz <= nz; ++iz)
        for (int ix = 0; ix <= nx; ++ix) {
            // The normal comes from the height difference between the neighbours on either side,
            // which are two cells apart; hence the 2 * cell below. Clamped indices keep lookups at
            // the border inside the grid.
            float dx = at(std::min(ix + 1, nx), iz) - at(std::max(ix - 1, 0), iz);
            float dz = at(ix, std::min(iz + 1, nz)) - at(ix, std::max(iz - 1, 0));
            Vector3 nrm = Vector3{-dx, 2 * cell, -dz}.Normalized();
            ground.AddVertex({mn.x + ix * cell, at(ix, iz), mn.z + iz * cell}, nrm, {ix * 0.25f, iz * 0.25f});
        }
    for (int iz = 0; iz < nz; ++iz)
        for (int ix = 0; ix < nx; ++ix) {
            // Corners are stored row by row with nx + 1 to a row, so adding nx + 1 steps to the
            // same column in the next row.
            uint32_t a = uint32_t(iz * (nx + 1) + ix), b = a + 1, c = a + uint32_t(nx + 1), dd = c + 1;
            ground.AddQuad(a, c, dd, b);
        }
    // Widens x and z to the terrain so that BuildScenery can scatter trees across it. The y bounds
    // must stay those of the centre line, because TerrainHeightNear takes the level of flat ground
    // from boundsMin.y.
    cx.g.boundsMin = {mn.x, cx.g.boundsMin.y, mn.z};
    cx.g.boundsMax = {mx.x, cx.g.boundsMax.y, mx.z};
}

void BuildWater(Context& cx) {
    TrackMesh& waterMesh = cx.Mesh("water", "#2a6f9e", false, "Water");
    MeshData& water = waterMesh.mesh;
    for (auto& w : cx.d.water) {
        float len = w.range.to >= w.range.from ? w.range.to - w.range.from : w.range.to + 1 - w.range.from;
        CentreSample mid = cx.line.AtFraction(w.range.from + len * 0.5f);
        // The extra 200 carries the water 100 m past either end of its range.
        float length = len * cx.line.Length() + 200;
        int side = w.side == "left" ? -1 : 1;
        Vector3 flatRight = Vector3{mid.right.x, 0, mid.right.z}.Normalized();
        float depth = 400;
        // Half the depth is added so that the near shore, not the middle, lies at the feature's
        // offset. The surface is about 2 below the road, while BuildTerrain lowers the bed to at
        // least 6 below it.
        Vector3 centre = mid.position + flatRight * float(side) * (w.offset + depth * 0.5f) - Vector3{0, 2.0f, 0};
        float yaw = YawOf(mid.forward);
        // The mesh stands on the first stretch's surface (the mirror plane); the rest of the water
        // lies level with it or is mirrored as if it did.
        if (water.Empty()) waterMesh.origin = {0, centre.y + 0.05f, 0};
        // Vertices are relative to the mesh's origin. For the first stretch the 0.1 thick box is
        // centred 0.05 below that origin, so its top lies exactly at local height 0.
        water.AddBox(centre - waterMesh.origin, {depth, 0.1f, length}, yaw);
        // The volume is 3 tall and centred 1.5 below the water, so it fills the space from the
        // surface box's middle downwards.
        cx.g.waterZones.push_back({"WaterZone", centre - Vector3{0, 1.5f, 0}, yaw, {depth, 3, length}, w.range.from});
    }
}

// A wet patch on each lane, between the edge line and the centre line, a little above the road.
void BuildWetRoad(Context& cx) {
    if (cx.d.wetRoad.empty()) return;
    TrackMesh& wet = cx.Mesh("wet_road", "#2b2d31", false, "Water");
    const auto& s = cx.line.Samples();
    for (const LapRange& r : cx.d.wetRoad) {
        // The patch's object stands at the stretch's mean height: the plane it mirrors in.
        Vector3 sum{0, 0, 0};
        int count = 0;
        for (const CentreSample& c : s)
            if (r.Contains(cx.Fraction(c))) sum = sum + c.position, ++count;
        // A range so short that it falls between samples catches none; skipping it also avoids
        // dividing by zero below.
        if (count == 0) continue;
        if (wet.mesh.Empty()) wet.origin = sum * (1.0f / float(count));
        for (int side : {-1, 1}) {
            // The patch keeps clear of the paint: the centre dashes reach 0.08 from the middle,
            // and the edge lines end 0.49 inside the road edge, while the patch spans 0.2 from the
            // middle to 0.6 inside the edge.
            auto inner = [&](const CentreSample&) { return side * 0.2f; };
            auto outer = [&](const CentreSample& c) { return side * (c.width * 0.5f - 0.6f); };
            for (size_t i = 0; i < s.size(); ++i) {
                const CentreSample& a = s[i];
                const CentreSample& b = s[(i + 1) % s.size()];
                // Both ends must lie in the range, unlike the strips that test the start alone, so
                // the patch does not stick out past its stretch.
                if (!r.Contains(cx.Fraction(a)) || !r.Contains(cx.Fraction(b))) continue;
                // The lift of 0.015 puts the patch above the road but below the paint at 0.02.
                auto at = [&](const CentreSample& c, float off) { return c.position + c.right * off + c.up * 0.015f - wet.origin; };
                float va = a.distance / a.width, vb = b.distance / b.width;
                float ua = side < 0 ? 0.08f : 0.55f, ub = side < 0 ? 0.45f : 0.92f;
                // Whichever the lane, the first vertex is the leftmost: the outer edge on the left
                // lane, the inner edge on the right. That lets one winding serve both sides.
                uint32_t p0 = wet.mesh.AddVertex(at(a, side < 0 ? outer(a) : inner(a)), a.up, {ua, va});
                uint32_t p1 = wet.mesh.AddVertex(at(a, side < 0 ? inner(a) : outer(a)), a.up, {ub, va});
                uint32_t p2 = wet.mesh.AddVertex(at(b, side < 0 ? inner(b) : outer(b)), b.up, {ub, vb});
                uint32_t p3 = wet.mesh.AddVertex(at(b, side < 0 ? outer(b) : inner(b)), b.up, {ua, vb});
                wet.mesh.AddQuad(p0, p3, p2, p1);
            }
        }
    }
}

// The trunk starts half a metre below the given point so that no gap shows on a slope. At scale 1
// it ends at 2.0 and the crown starts at 1.6, so the two overlap; a top radius of zero makes the
// crown a cone.
void AddTree(MeshData& trunks, MeshData& crowns, const Vector3& p, float scale) {
    trunks.AddCylinder(p - Vector3{0, 0.5f, 0}, 0.25f * scale, 0.18f * scale, 2.5f * scale, 6);
    crowns.AddCylinder(p + Vector3{0, 1.6f * scale, 0}, 1.8f * scale, 0.0f, 5.5f * scale, 8);
}

// Repeats BuildTerrain's blend for a single point, without the water, tunnel hill or cutting, so
// the two formulas must be changed together. Callers deal with those cases themselves: Blocked
// turns trees away from water, and BuildRailway applies the cutting's floor.
float TerrainHeightNear(Context& cx, const Vector3& p) {
    float lap = 0;
    float dist = cx.line.DistanceTo(p, &lap);
    CentreSample c = cx.line.At(lap);
    float near = c.width * 0.5f + cx.d.barrierOffset + 3.0f;
    float far = cx.d.mountainTerrain
                    ? c.position.y - 2.0f + (BaseTerrain(cx, p.x, p.z) + 25.0f) * Smoothstep((dist - near) / 120.0f)
                    : cx.g.boundsMin.y - 0.4f;
    float roadLevel = c.position.y - 0.35f;
    return roadLevel + (far - roadLevel) * Smoothstep((dist - near) / 35.0f);
}

// Tells whether a tree would stand on a footprint, the road and its verge, water, or the runway
// and helipad. Footprints get 3 m of extra room, and `clearance` is counted from the barrier line.
bool Blocked(Context& cx, const Vector3& p, float clearance, const std::vector<Footprint>& keepOut) {
    for (const Footprint& k : keepOut)
        if (std::hypot(p.x - k.centre.x, p.z - k.centre.z) < k.radius + 3.0f) return true;
    float lap = 0;
    float dist = cx.line.DistanceTo(p, &lap);
    CentreSample c = cx.line.At(lap);
    if (dist < c.width * 0.5f + cx.d.barrierOffset + clearance) return true;
    float f = lap / cx.line.Length();
    for (auto& w : cx.d.water)
        if (w.range.Contains(f) && dist > w.offset - 5 && OnSide(c, p, w.side)) return true;
    // The 80 covers the paved width and some open ground: the runway's apron reaches 50 beyond its
    // offset and the helipad's 24. An absent feature is skipped.
    for (const auto* s : {&cx.d.runway, &cx.d.helipad})
        if (*s && (*s)->range.Contains(f) && OnSide(c, p, (*s)->side) && dist < (*s)->offset + 80) return true;
    return false;
}

// The rest of the railway: the ballast under the rails the whole length of the line and stone
// piers down to the ground wherever the line crosses a dip (the cutting takes it through the hills).
void BuildRailway(Context& cx, SceneryKit& kit) {
    const std::optional<RailLine> rail = RailLineOf(cx);
    if (!rail) return;
    const float yaw = YawOf(rail->along);
    // On the deck, whose top is at 0.6, the ballast fills 0.59 to 0.81. The rails reach 0.84 and
    // so stand just proud of it.
    kit.Box("dark", rail->centre + Vector3{0, 0.7f, 0}, {2.8f, 0.22f, rail->half * 2}, yaw, false);
    // No pier is placed over the road and its verges; there the bridge's own piers, 3 beyond the
    // barrier line, carry the deck.
    const float corridor = cx.line.AtFraction(cx.d.railCrossing->from).width * 0.5f + cx.d.barrierOffset + 8.0f;
    for (float a = -rail->half + 10; a <= rail->half - 10; a += 20) {
        if (std::fabs(a) < corridor) continue;
        Vector3 foot = rail->centre + rail->along * a;
        // TerrainHeightNear knows nothing of the cutting, so its floor of 1.5 below the deck is
        // applied here. Under a hill the result is exactly that floor, which the next test rejects
        // as needing no pier.
        float ground = std::min(TerrainHeightNear(cx, foot), rail->deckY - 1.5f);
        if (ground > rail->deckY - 2.5f) continue;  // in the cutting: the deck lies on the ground
        // The pier's top meets the underside of the 1.2 thick deck, and its foot goes 1 into the
        // ground.
        float top = rail->deckY - 0.6f, bottom = ground - 1.0f;
        kit.Box("stone", {foot.x, (top + bottom) * 0.5f, foot.z}, {5.0f, top - bottom, 2.2f}, yaw);
    }
}

void BuildScenery(Context& cx) {
    SceneryKit kit(cx.d, cx.line, cx.g, [&cx](const Vector3& p) { return TerrainHeightNear(cx, p); });
    // Landmarks and the railway come before the trees, so that the footprints held by the kit are
    // there when Blocked reads them.
    BuildLandmarks(kit);
    BuildRailway(cx, kit);
    MeshData& trunks = cx.Mesh("tree_trunks", "#5a4030").mesh;
    MeshData& crowns = cx.Mesh("tree_crowns", "#2f5a2a").mesh;
    Vector3 mn = cx.g.boundsMin, mx = cx.g.boundsMax;
    int placed = 0;
    // The limit of 20 tries per wanted tree ends the loop on a crowded map, which then gets fewer
    // trees than asked for.
    for (int attempt = 0; attempt < cx.d.trees * 20 && placed < cx.d.trees; ++attempt) {
        Vector3 p{cx.Uniform(mn.x, mx.x), 0, cx.Uniform(mn.z, mx.z)};
        if (Blocked(cx, p, 8.0f, kit.Footprints())) continue;
        if (const std::optional<RailLine> rail = RailLineOf(cx)) {
            Vector3 q = p - rail->centre;
            // Trees keep 14 clear of the track on either side and 10 beyond its ends.
            if (std::fabs(Vector3::Dot(q, rail->along)) < rail->half + 10 && std::fabs(Vector3::Dot(q, rail->across)) < 14) continue;
        }
        if (cx.line.DistanceTo(p) > 220) continue;  // keep trees where the camera sees them
        p.y = TerrainHeightNear(cx, p);
        AddTree(trunks, crowns, p, cx.Uniform(0.8f, 1.5f));
        ++placed;
    }
    MeshData& buildings = cx.Mesh("buildings", "#c8c0b0").mesh;
    MeshData& roofs = cx.Mesh("roofs", "#8a4b3a").mesh;
    for (const Building& b : cx.d.buildings) {
        CentreSample c = cx.line.AtFraction(b.lap);
        int side = b.side == "left" ? -1 : 1;
        Vector3 flatRight = Vector3{c.right.x, 0, c.right.z}.Normalized();
        // Adding half the depth puts the wall facing the road, not the building's middle, at the
        // given offset.
        Vector3 base = c.position + flatRight * float(side) * (b.offset + b.depth * 0.5f);
        base.y = TerrainHeightNear(cx, base);
        float yaw = YawOf(c.forward);
        // Walls go half a metre into the ground to cover slopes. At a height of 6 they span -0.5
        // to 5.5, and the roof slab spans 5.4 to 6, overlapping them slightly.
        buildings.AddBox(base + Vector3{0, b.height * 0.5f - 0.5f, 0}, {b.depth, b.height, b.length}, yaw);
        roofs.AddBox(base + Vector3{0, b.height - 0.3f, 0}, {b.depth + 0.6f, 0.6f, b.length + 0.6f}, yaw);
    }
}

void BuildSetPiecePlaces(Context& cx) {
    MeshData& apron = cx.Mesh("apron", "#55585c", true, "Ground").mesh;
    MeshData& marks = cx.Mesh("apron_marks", "#f2f2ea").mesh;
    if (cx.d.runway) {
        const SideFeature& r = *cx.d.runway;
        float len = r.range.to >= r.range.from ? r.range.to - r.range.from : r.range.to + 1 - r.range.from;
        CentreSample mid = cx.line.AtFraction(r.range.from + len * 0.5f);
        int side = r.side == "left" ? -1 : 1;
        Vector3 flatRight = Vector3{mid.right.x, 0, mid.right.z}.Normalized();
        float yaw = YawOf(mid.forward);
        // The strip is at least 900 long, however short its range on the lap, and is centred on
        // that range's middle.
        float length = std::max(900.0f, len * cx.line.Length());
        // With half of the 50 width added, the near edge lies at the offset; the 0.5 thick slab's
        // top is level with the road at this point.
        Vector3 c = mid.position + flatRight * float(side) * (r.offset + 25.0f) - Vector3{0, 0.25f, 0};
        apron.AddBox(c, {50, 0.5f, length}, yaw);
        Vector3 fwd = Vector3{mid.forward.x, 0, mid.forward.z}.Normalized();
        // Dashes 20 long start every 40, keeping their centres at least 30 from the ends; a 900
        // strip gets 21. They stand 0.03 proud of the apron at most, so the paint stays visible.
        for (float z = -length * 0.5f + 30; z < length * 0.5f - 30; z += 40)
            marks.AddBox(c + fwd * z + Vector3{0, 0.27f, 0}, {1.0f, 0.02f, 20}, yaw);
        cx.g.setPieceSpots.push_back({"Runway", c + Vector3{0, 0.25f, 0}, yaw, {50, 1, length}, r.range.from});
    }
    if (cx.d.helipad) {
        const SideFeature& hp = *cx.d.helipad;
        CentreSample c = cx.line.AtFraction(hp.range.from);
        int side = hp.side == "left" ? -1 : 1;
        Vector3 flatRight = Vector3{c.right.x, 0, c.right.z}.Normalized();
        Vector3 p = c.position + flatRight * float(side) * (hp.offset + 12.0f) - Vector3{0, 0.2f, 0};
        float yaw = YawOf(c.forward);
        apron.AddBox(p, {24, 0.5f, 24}, yaw);
        // The "H".
        Vector3 fwd = Vector3{c.forward.x, 0, c.forward.z}.Normalized();
        // Two 9 long bars stand 3 either side of the middle, and the crossbar below joins them.
        marks.AddBox(p + flatRight * 3.0f + Vector3{0, 0.27f, 0}, {1.2f, 0.02f, 9}, yaw);
        marks.AddBox(p - flatRight * 3.0f + Vector3{0, 0.27f, 0}, {1.2f, 0.02f, 9}, yaw);
        marks.AddBox(p + Vector3{0, 0.27f, 0}, {6, 0.02f, 1.2f}, yaw);
        (void)fwd;
        cx.g.setPieceSpots.push_back({"Helipad", p + Vector3{0, 0.25f, 0}, yaw, {24, 1, 24}, hp.range.from});
    }
    if (const std::optional<RailLine> rail = RailLineOf(cx)) {
        CentreSample c = cx.line.AtFraction(cx.d.railCrossing->from);
        Vector3 flatRight = rail->along;
        float yaw = YawOf(flatRight);  // the line runs across the road
        MeshData& bridge = cx.Mesh("rail_bridge", "#7b7468", true, "Default").mesh;
        MeshData& rails = cx.Mesh("rails", "#3b3b40").mesh;
        float deckY = rail->deckY;
        Vector3 centre = rail->centre;
        // The deck is 1.2 thick about a centre 8 above the road, which leaves 7.4 of headroom at
        // the crossing.
        bridge.AddBox(centre, {7, 1.2f, 360}, yaw);
        // Parapets along both edges of the deck over the road.
        for (float side : {-3.3f, 3.3f}) bridge.AddBox(centre + rail->across * side + Vector3{0, 1.0f, 0}, {0.35f, 0.9f, 40}, yaw);
        for (float off : {-c.width * 0.5f - cx.d.barrierOffset - 3.0f, c.width * 0.5f + cx.d.barrierOffset + 3.0f})
            for (float z : {-1.5f, 1.5f}) {
                Vector3 pier = c.position + flatRight * off + Vector3{c.forward.x, 0, c.forward.z}.Normalized() * z;
                // The pier runs from 2 below the road up to the deck's middle: with the deck 8 up,
                // it is 10 tall and centred 3 above the road.
                bridge.AddBox({pier.x, (c.position.y + deckY) * 0.5f - 1, pier.z}, {1.6f, deckY - c.position.y + 2, 1.6f}, yaw);
            }
        for (float side : {-0.75f, 0.75f}) {
            Vector3 fwd = Vector3{c.forward.x, 0, c.forward.z}.Normalized();
            rails.AddBox(centre + fwd * side + Vector3{0, 0.75f, 0}, {0.12f, 0.18f, 360}, yaw);
        }
        cx.g.setPieceSpots.push_back({"RailLine", centre + Vector3{0, 0.8f, 0}, yaw, {7, 1, 360}, cx.d.railCrossing->from});
    }
}

void BuildGantry(Context& cx) {
    CentreSample c = cx.line.At(0);
    MeshData& gantry = cx.Mesh("gantry", "#d8d8d8", true, "Default").mesh;
    MeshData& banner = cx.Mesh("gantry_banner", "#101010").mesh;
    MeshData& checks = cx.Mesh("gantry_checks", "#f4f4f4").mesh;
    float yaw = YawOf(c.forward);
    // The posts stand 0.8 outside the barrier line, so the 0.5 thick barrier passes the middle of
    // each post on its road side.
    float half = c.width * 0.5f + cx.d.barrierOffset + 0.8f;
    Vector3 flatRight = Vector3{c.right.x, 0, c.right.z}.Normalized();
    for (int side : {-1, 1}) gantry.AddBox(c.position + flatRight * (side * half) + Vector3{0, 3.5f, 0}, {0.8f, 7.5f, 0.8f}, yaw);
    banner.AddBox(c.position + Vector3{0, 7.0f, 0}, {half * 2 + 0.8f, 1.6f, 0.5f}, yaw);
    // Fills alternate 0.8 wide squares from left to right. A 10 m road with a barrier offset of 2
    // gives half = 7.8, 19 places and 10 squares. At 0.52 deep they stand 0.01 proud of the banner
    // on both faces.
    for (int k = 0; k < int(half * 2 / 0.8f); ++k)
        if (k % 2 == 0)
            checks.AddBox(c.position + flatRight * (-half + 0.4f + k * 0.8f) + Vector3{0, 7.0f, 0}, {0.8f, 0.8f, 0.52f}, yaw);
    // Chequered line across the road.
    MeshData& line = cx.Mesh("start_line", "#f4f4f4").mesh;
    // Half-metre tiles alternate between just before and just after the line; the road showing
    // between them makes the dark squares.
    for (int k = 0; k < int(c.width / 0.5f); ++k)
        line.AddBox(c.position + c.right * (-c.width * 0.5f + 0.25f + k * 0.5f) + c.up * 0.02f +
                        Vector3{c.forward.x, 0, c.forward.z}.Normalized() * ((k % 2) ? 0.25f : -0.25f),
                    {0.5f, 0.01f, 0.5f}, yaw);
}

void PlaceRaceObjects(Context& cx) {
    const float L = cx.line.Length();
    TrackGeometry& g = cx.g;
    CentreSample start = cx.line.At(0);
    float depth = 3.0f;
    g.finishLine = {"FinishLine", start.position + Vector3{0, 2.5f, 0}, YawOf(start.forward),
                    {start.width + 2 * cx.d.barrierOffset, 5, depth}, 0};
    // Route nodes: the first just past the line, the last well before it.
    int idx = 0;
    // Stopping half a spacing short keeps the last node from crowding the first across the line: a
    // 1000 m lap at spacing 50 gives 20 nodes, from 10 to 960. The spacing must be above zero or
    // the loop does not end.
    for (float s = 10; s < L - cx.d.nodeSpacing * 0.5f; s += cx.d.nodeSpacing) {
        CentreSample c = cx.line.At(s);
        char name[16];
        std::snprintf(name, sizeof name, "%03d", idx++);
        g.routeNodes.push_back({name, c.position + Vector3{0, 0.5f, 0}, YawOf(c.forward), {1, 1, 1}, s / L});
    }
    // Grid: two staggered columns behind the line.
    for (int k = 0; k < 10; ++k) {
        // Slots start 8 behind the line and go back 5 at a time, so the tenth is at -53. Both the
        // distance given to At and the stored lap fraction are negative here, and BuildGeometry
        // uses that sign for the clock.
        float s = -8.0f - k * 5.0f;
        CentreSample c = cx.line.At(s);
        float lateral = (k % 2 == 0 ? -1.0f : 1.0f) * c.width * 0.22f;
        g.gridSlots.push_back({"Slot" + std::to_string(k + 1), c.position + c.right * lateral + Vector3{0, 0.6f, 0},
                               YawOf(c.forward), {1, 1, 1}, s / L});
    }
    // Gates span the road from barrier to barrier, 6 high and 3 deep, raised along the road's own
    // up vector so that they rest on its surface.
    auto volume = [&](const std::string& name, float f) {
        CentreSample c = cx.line.AtFraction(f);
        return Placement{name, c.position + c.up * 3.0f, YawOf(c.forward), {c.width + 2 * cx.d.barrierOffset, 6, 3}, f};
    };
    int k = 1;
    for (float f : cx.d.checkpoints) g.checkpoints.push_back(volume("Checkpoint" + std::to_string(k++), f));
    k = 1;
    for (float f : cx.d.speedTraps) g.speedTraps.push_back(volume("SpeedTrap" + std::to_string(k++), f));
    // Brake zones ahead of the corners that need braking: the speed the corner allows with about
    // 0.8 g of cornering, and a volume where a rider must start braking down to it.
    const auto& s = cx.line.Samples();
    size_t n = s.size();
    std::vector<float> safe(n);
    for (size_t i = 0; i < n; ++i) {
        float kappa = 0;
        // Takes the sharpest curvature within 6 samples either way, so a corner's limit already
        // applies shortly before it and brief dips inside a bend do not split it. Adding n before
        // subtracting keeps the unsigned index from going below zero, which needs at least 6
        // samples.
        for (int j = -6; j <= 6; ++j) kappa = std::max(kappa, std::fabs(s[(i + n - 6 + size_t(j + 6)) % n].curvature));
        // Cornering speed is the square root of acceleration times radius, turned into km/h: a 50
        // m radius gives sqrt(375) = 19.4 m/s, or about 70. Nearly straight road gets 400, which
        // also avoids a division by zero.
        safe[i] = kappa > 1e-4f ? std::sqrt(7.5f / kappa) * 3.6f : 400.0f;
    }
    const float limit = 150.0f;
    size_t i = 0;
    while (i < n) {
        // Matches the first slow sample after a fast one, looking back across the start line for
        // sample 0, so a slow stretch yields one zone. If the entire lap is slow there is no such
        // sample and no zone.
        if (safe[i] < limit && safe[(i + n - 1) % n] >= limit) {
            float minSpeed = safe[i];
            // Follows the slow stretch, across the start line if needed, to find its lowest speed;
            // the i + n bound stops it after one lap.
            for (size_t j = i; j < i + n && safe[j % n] < limit; ++j) minSpeed = std::min(minSpeed, safe[j % n]);
            float entry = s[i].distance;
            // The 60 long zone ends where the slow stretch begins. Near the start of the lap this
            // goes negative, and the lap fraction below wraps it: an entry at 20 on a 1000 m lap
            // gives -40, then 960 / 1000 = 0.96.
            float zoneStart = entry - 60.0f;
            CentreSample c = cx.line.At(zoneStart + 30.0f);
            Placement p{"BrakeZone", c.position + c.up * 2.0f, YawOf(c.forward), {std::max(35.0f, minSpeed), 4, 60}, 0};
            p.lapFraction = std::fmod(zoneStart + L, L) / L;
            g.brakeZones.push_back(p);
        }
        ++i;
    }
}

}  // namespace

TrackGeometry BuildGeometry(const TrackDescription& d, const CentreLine& line, const RiderPace& pace) {
    TrackGeometry g;
    g.lapLength = line.Length();
    // Starts with the bounds inside out so that the first sample sets both ends.
    g.boundsMin = {1e9f, 1e9f, 1e9f};
    g.boundsMax = {-1e9f, -1e9f, -1e9f};
    for (auto& s : line.Samples()) {
        g.boundsMin = {std::min(g.boundsMin.x, s.position.x), std::min(g.boundsMin.y, s.position.y), std::min(g.boundsMin.z, s.position.z)};
        g.boundsMax = {std::max(g.boundsMax.x, s.position.x), std::max(g.boundsMax.y, s.position.y), std::max(g.boundsMax.z, s.position.z)};
    }
    Context cx(d, line, g);
    BuildRoad(cx);
    BuildBarriers(cx);
    BuildWater(cx);
    BuildWetRoad(cx);
    BuildSetPiecePlaces(cx);
    BuildGantry(cx);
    PlaceRaceObjects(cx);
    // Must follow PlaceRaceObjects, which fills the grid. The last slot's fraction times the lap
    // length gives back its distance, -53, so the clock counts from the rearmost starter.
    g.checkpointTimes = CheckpointTimes::For(line, d.checkpoints, g.gridSlots.back().lapFraction * g.lapLength, pace);
    // Must come before BuildScenery, which reads the widened bounds, and after the steps above
    // that place things by the centre line alone.
    BuildTerrain(cx);
    BuildSurfaces(d, line, g);
    BuildScenery(cx);
    g.viewpoints = PlaceViewpoints(d, line, g);
    PlanEnvironment(d, line, g);
    // Drop meshes that came out empty so the scene holds no empty renderers.
    g.meshes.erase(std::remove_if(g.meshes.begin(), g.meshes.end(), [](const TrackMesh& m) { return m.mesh.Empty(); }),
                   g.meshes.end());
    return g;
}

}  // namespace trackbuilder
