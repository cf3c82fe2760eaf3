#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/scene/ObjFile.h"
#include "tools/trackbuilder/LightBake.h"
#include "tools/trackbuilder/TrackGeometry.h"

using namespace trackbuilder;

namespace {

TrackMesh& Add(TrackGeometry& g, const std::string& name, const std::string& layer = "Default") {
    g.meshes.push_back({name, "#808080", false, layer, 0.1f, {}, {}, {}});
    return g.meshes.back();
}

// A small upward (or sideways) triangle whose first vertex is the point the shade is read at.
size_t Probe(MeshData& m, const Vector3& at, const Vector3& normal = {0, 1, 0}) {
    const Vector3 side = std::fabs(normal.y) > 0.9f ? Vector3{1, 0, 0} : Vector3::Cross(Vector3{0, 1, 0}, normal).Normalized();
    const Vector3 other = Vector3::Cross(normal, side);
    const size_t first = m.positions.size();
    // Wound so that its face looks along the normal.
    m.AddFlatTriangle(at, at + side * 0.05f, at + other * 0.05f);
    EXPECT_GT(Vector3::Dot(m.normals[first], normal), 0.99f);
    return first;
}

// Level ground with a wall across the sun, a slab overhead (held by nothing), a one-sided deck just
// over the ground (like the road over the terrain), a lamp and a water surface.
struct Fixture {
    TrackGeometry g;
    size_t open, underSlab, wallShadow, wallSun, underDeck, facingSun, facingAway;
    Vector3 sunFlat;
    Fixture() {
        const Vector3 t = SunTravel();
        sunFlat = Vector3{t.x, 0, t.z}.Normalized();
        MeshData& ground = Add(g, "terrain", "Ground").mesh;
        const int n = 21;
        for (int iz = 0; iz < n; ++iz)
            for (int ix = 0; ix < n; ++ix) ground.AddVertex({-50 + ix * 5.0f, 0, -50 + iz * 5.0f}, {0, 1, 0}, {0, 0});
        for (int iz = 0; iz + 1 < n; ++iz)
            for (int ix = 0; ix + 1 < n; ++ix) {
                uint32_t a = uint32_t(iz * n + ix), b = a + 1, c = a + uint32_t(n), d = c + 1;
                ground.AddQuad(a, c, d, b);
            }
        // The wall's thin side faces the sun (the box's local z is the sun's flat way).
        Add(g, "barriers").mesh.AddBox({-20, 1.5f, 0}, {16, 3, 0.4f}, kSunYaw);
        Add(g, "rail_bridge").mesh.AddBox({20, 4, 0}, {12, 0.5f, 12});
        MeshData& deck = Add(g, "road", "Ground").mesh;
        uint32_t a = deck.AddVertex({-3, 0.35f, -23}, {0, 1, 0}, {0, 0}), b = deck.AddVertex({3, 0.35f, -23}, {0, 1, 0}, {1, 0});
        uint32_t c = deck.AddVertex({3, 0.35f, -17}, {0, 1, 0}, {1, 1}), d = deck.AddVertex({-3, 0.35f, -17}, {0, 1, 0}, {0, 1});
        deck.AddQuad(a, d, c, b);
        Add(g, "lamp_heads").unlit = true;
        g.meshes.back().mesh.AddBox({40, 5, -40}, {0.5f, 0.3f, 0.5f});
        Add(g, "water", "Water").mesh.AddBox({40, -0.5f, 40}, {10, 0.1f, 10});
        MeshData& probes = Add(g, "probes").mesh;
        const Vector3 wallFoot{-20, 0.001f, 0};
        open = Probe(probes, {0, 0.001f, 40});
        underSlab = Probe(probes, {20, 0.001f, 0});
        wallShadow = Probe(probes, wallFoot + sunFlat * 1.5f);  // downstream of the sun
        wallSun = Probe(probes, wallFoot - sunFlat * 1.5f);
        underDeck = Probe(probes, {0, 0.001f, -20});
        facingSun = Probe(probes, Vector3{-40, 1, 40}, sunFlat * -1.0f);
        facingAway = Probe(probes, Vector3{-40, 1, 40} + sunFlat * 0.3f, sunFlat);
    }
    const MeshData& Mesh(const std::string& name) const {
        for (const TrackMesh& m : g.meshes)
            if (m.name == name) return m.mesh;
        throw std::runtime_error(name);
    }
    float At(size_t probe) const { return Mesh("probes").shade.at(probe); }
};

}  // namespace

TEST(LightBake, DarkensWhereSkyOrSunIsShutOut) {
    Fixture f;
    const LightBakeStats stats = BakeLight(f.g);
    EXPECT_GT(stats.vertices, 0u);
    EXPECT_GT(f.At(f.open), 0.98f);
    // Overhead: most of the sky and the sun gone.
    EXPECT_LT(f.At(f.underSlab), 0.7f * f.At(f.open));
    // Either side of the wall sees the same sky; only one side is in its shadow.
    EXPECT_LT(f.At(f.wallSun), f.At(f.open) - 0.03f);
    EXPECT_NEAR(f.At(f.wallShadow) / f.At(f.wallSun), 0.8f, 0.04f);  // the sky rays are not mirror-symmetric
    // A surface just under another one's back (ground under the road) is not darkened by it.
    EXPECT_NEAR(f.At(f.underDeck), f.At(f.open), 0.01f);
    // A face turned from the sun gets less light than its twin turned towards it.
    EXPECT_NEAR(f.At(f.facingAway) / f.At(f.facingSun), 0.88f, 0.02f);
    // Half of what an upright face sees is the ground, which gives some light back: not dark.
    EXPECT_GT(f.At(f.facingSun), 0.85f);
    // The wall's foot is darker than its top, face by face.
    const MeshData& wall = f.Mesh("barriers");
    int compared = 0;
    for (size_t i = 0; i < wall.positions.size(); i += 4) {
        if (std::fabs(wall.normals[i].y) > 0.5f) continue;  // top and bottom faces
        float foot = 2, top = 0;
        for (size_t k = i; k < i + 4; ++k) {
            if (wall.positions[k].y < 1) foot = std::min(foot, wall.shade[k]);
            else top = std::max(top, wall.shade[k]);
        }
        EXPECT_LT(foot, top - 0.04f) << "face at vertex " << i;
        ++compared;
    }
    EXPECT_EQ(compared, 4);
    // Lamps glow in their own colour and mirrors show their reflection: both left plain.
    EXPECT_TRUE(f.Mesh("lamp_heads").shade.empty());
    EXPECT_TRUE(f.Mesh("water").shade.empty());
}

TEST(LightBake, SameGeometryGivesTheSameShadesAndTheFileCarriesThem) {
    Fixture a, b;
    BakeLight(a.g);
    BakeLight(b.g);
    for (size_t i = 0; i < a.g.meshes.size(); ++i) EXPECT_EQ(a.g.meshes[i].mesh.shade, b.g.meshes[i].mesh.shade) << a.g.meshes[i].name;
    // Written and read back: each vertex's colour is its shade, to the file's two decimals.
    const MeshData& wall = a.Mesh("barriers");
    std::string error;
    auto read = rl::ObjFile::Parse(WriteObj(wall, "wall"), error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->indices.size(), wall.indices.size());
    ASSERT_EQ(read->colors.size(), read->positions.size());
    for (size_t c = 0; c < wall.indices.size(); ++c) {  // corner by corner: the reader numbers them anew
        const rl::Color& got = read->colors[read->indices[c]];
        EXPECT_NEAR(got.r, wall.shade[wall.indices[c]], 0.006f);
        EXPECT_EQ(got.r, got.b);
    }
    // A mesh with nothing baked writes plain vertex lines.
    EXPECT_EQ(WriteObj(a.Mesh("water"), "w").find(" 1.00 1.00 1.00"), std::string::npos);
    read = rl::ObjFile::Parse(WriteObj(a.Mesh("water"), "w"), error);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->colors.empty());
}
