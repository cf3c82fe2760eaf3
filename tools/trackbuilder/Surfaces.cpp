#include "tools/trackbuilder/Surfaces.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace trackbuilder {

namespace {

TrackMesh* Find(TrackGeometry& g, const std::string& name) {
    for (TrackMesh& m : g.meshes)
        if (m.name == name) return &m;
    return nullptr;
}

TrackMesh& Surface(TrackGeometry& g, const std::string& name, const std::string& colour, const char* material) {
    if (TrackMesh* m = Find(g, name)) return *m;
    g.meshes.push_back({name, colour, true, "Ground", 0.1f, material, {}, {}});
    return g.meshes.back();
}

bool InAny(const std::vector<LapRange>& ranges, float f) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const LapRange& r) { return r.Contains(f); });
}

// A level strip beside the road between two distances beyond its edge on one side (-1 left, +1
// right), at a height below the centre line: it lies just above the verge the terrain makes there.
void AddVerge(MeshData& m, const CentreLine& line, int side, float from, float to, float drop,
              const std::function<bool(const CentreSample&)>& include) {
    const auto& s = line.Samples();
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const CentreSample& a = s[i];
        const CentreSample& b = s[(i + 1) % n];
        if (!include(a)) continue;
        auto at = [&](const CentreSample& c, float beyond) {
            Vector3 flat = Vector3{c.right.x, 0, c.right.z}.Normalized();
            return c.position + flat * (float(side) * (c.width * 0.5f + beyond)) - Vector3{0, drop, 0};
        };
        const Vector3 up{0, 1, 0};
        uint32_t p0 = m.AddVertex(at(a, from), up, {0, a.distance * 0.25f});
        uint32_t p1 = m.AddVertex(at(a, to), up, {1, a.distance * 0.25f});
        uint32_t p2 = m.AddVertex(at(b, to), up, {1, b.distance * 0.25f});
        uint32_t p3 = m.AddVertex(at(b, from), up, {0, b.distance * 0.25f});
        if (side > 0) m.AddQuad(p0, p3, p2, p1);
        else m.AddQuad(p0, p1, p2, p3);
    }
}

}  // namespace

void BuildSurfaces(const TrackDescription& d, const CentreLine& line, TrackGeometry& g) {
    if (TrackMesh* road = Find(g, "road")) road->material = surface::kAsphalt;
    if (TrackMesh* ground = Find(g, "terrain")) ground->material = surface::kGrass;
    if (TrackMesh* apron = Find(g, "apron")) apron->material = surface::kAsphalt;
    // Kerbs become solid: a wheel on them reads the kerb.
    for (const char* name : {"kerb_red", "kerb_white"})
        if (TrackMesh* kerb = Find(g, name)) {
            kerb->collider = true;
            kerb->layer = "Ground";
            kerb->material = surface::kKerb;
        }
    const float L = line.Length();
    auto fraction = [&](const CentreSample& c) { return c.distance / L; };
    auto inTunnel = [&](const CentreSample& c) { return InAny(d.tunnels, fraction(c)); };
    // The verge strips run from the end of the road's shoulder to just under the barrier, a little
    // above the terrain there (which lies 0.35 m below the road).
    const float from = 1.0f, to = d.barrierOffset + 0.5f, drop = 0.3f;

    // Gravel on the outside of the tight corners, from a little before the apex to a little after.
    if (d.gravelTrapRadius > 0) {
        const auto& s = line.Samples();
        const size_t n = s.size();
        const int reach = 10;  // samples either side (2 m each)
        std::vector<int> outside(n, 0);
        for (size_t i = 0; i < n; ++i) {
            if (std::fabs(s[i].curvature) < 1.0f / d.gravelTrapRadius || inTunnel(s[i])) continue;
            const int side = s[i].curvature > 0 ? -1 : 1;  // a right-hander runs wide to the left
            for (int k = -reach; k <= reach; ++k) outside[(i + n + size_t(k + int(n))) % n] = side;
        }
        MeshData& gravel = Surface(g, "gravel", "#b5a58a", surface::kGravel).mesh;
        for (int side : {-1, 1}) {
            auto here = [&](const CentreSample& c) {
                const size_t i = std::min(n - 1, size_t(std::lround(c.distance / (L / float(n)))) % n);
                return outside[i] == side && !inTunnel(c);
            };
            AddVerge(gravel, line, side, from, to, drop, here);
        }
    }
    // Sand beside the road where the description puts it (the harbour's beach).
    if (!d.sand.empty()) {
        MeshData& sand = Surface(g, "sand", "#dcc894", surface::kSand).mesh;
        for (const SideFeature& f : d.sand) {
            const int side = f.side == "left" ? -1 : 1;
            AddVerge(sand, line, side, from, to, drop - 0.02f, [&](const CentreSample& c) { return f.range.Contains(fraction(c)); });
        }
    }
    // Wet concrete over the road's full width and shoulders, a centimetre above the asphalt.
    if (!d.wetConcrete.empty()) {
        MeshData& wet = Surface(g, "wet_concrete", "#4a4e52", surface::kWetConcrete).mesh;
        const auto& s = line.Samples();
        const size_t n = s.size();
        for (size_t i = 0; i < n; ++i) {
            const CentreSample& a = s[i];
            const CentreSample& b = s[(i + 1) % n];
            if (!InAny(d.wetConcrete, fraction(a))) continue;
            float ha = a.width * 0.5f + 1.0f, hb = b.width * 0.5f + 1.0f;
            uint32_t p0 = wet.AddVertex(a.position - a.right * ha + a.up * 0.01f, a.up, {0, a.distance * 0.1f});
            uint32_t p1 = wet.AddVertex(a.position + a.right * ha + a.up * 0.01f, a.up, {1, a.distance * 0.1f});
            uint32_t p2 = wet.AddVertex(b.position + b.right * hb + b.up * 0.01f, b.up, {1, b.distance * 0.1f});
            uint32_t p3 = wet.AddVertex(b.position - b.right * hb + b.up * 0.01f, b.up, {0, b.distance * 0.1f});
            wet.AddQuad(p0, p3, p2, p1);
        }
    }
}

}  // namespace trackbuilder
