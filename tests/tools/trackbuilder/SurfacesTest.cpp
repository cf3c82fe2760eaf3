/*
 * Builds shipped tracks from their description files and checks the surface meshes that come out:
 * material, collider flag and layer, and where the gravel lies. Both tests go through Built, which
 * reads, parses and builds one track, and then pick meshes by name with Mesh. The corner test also
 * asks for the description, so that it can measure gravel vertices against a centre line made from
 * the same data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/scene/Resources.h"
#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/Surfaces.h"
#include "tools/trackbuilder/TrackGeometry.h"

using namespace trackbuilder;

namespace {

// Copies the parsed description to out when the caller wants it; the centre line used for the
// build is local and ends with the call.
TrackGeometry Built(const std::string& track, TrackDescription* out = nullptr) {
    std::ifstream in(rl::Resources::AssetsRoot() / ("Tracks/" + track + ".track.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto d = TrackDescription::Parse(ss.str(), error);
    EXPECT_TRUE(d) << error;
    CentreLine line(*d);
    if (out) *out = *d;
    return BuildGeometry(*d, line);
}

// The pointer goes into g, so it holds only while g.meshes stays unchanged. Null means no mesh has
// that name, which the tests also use to check for absence.
const TrackMesh* Mesh(const TrackGeometry& g, const std::string& name) {
    for (const TrackMesh& m : g.meshes)
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace

TEST(TrackSurfaces, EveryTrackCarriesItsSurfacesAsColliders) {
    struct Case {
        const char* track;
        bool sand, wet;
    } cases[] = {{"HarbourCoast", true, true}, {"AirportLoop", false, false}, {"MountainPass", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        TrackGeometry g = Built(c.track);
        std::map<std::string, std::string> expected = {{"road", surface::kAsphalt}, {"terrain", surface::kGrass},
                                                       {"kerb_red", surface::kKerb}, {"kerb_white", surface::kKerb},
                                                       {"gravel", surface::kGravel}};
        if (c.sand) expected["sand"] = surface::kSand;
        if (c.wet) expected["wet_concrete"] = surface::kWetConcrete;
        for (auto& [name, material] : expected) {
            const TrackMesh* m = Mesh(g, name);
            ASSERT_NE(m, nullptr) << name;
            EXPECT_TRUE(m->collider) << name;
            EXPECT_EQ(m->layer, "Ground") << name;
            EXPECT_EQ(m->material, material) << name;
        }
        if (!c.sand) {
            EXPECT_EQ(Mesh(g, "sand"), nullptr);
        }
        // Every surface file the scenes name exists.
        for (const TrackMesh& m : g.meshes) {
            // An empty material names no file; joined to the root it would only test the assets
            // folder itself.
            if (!m.material.empty()) {
                EXPECT_TRUE(std::filesystem::exists(rl::Resources::AssetsRoot() / m.material)) << m.material;
            }
        }
    }
}

TEST(TrackSurfaces, GravelLiesOnTheOutsideOfTheTightCorners) {
    TrackDescription d;
    TrackGeometry g = Built("MountainPass", &d);
    CentreLine line(d);
    const TrackMesh* gravel = Mesh(g, "gravel");
    ASSERT_NE(gravel, nullptr);
    ASSERT_FALSE(gravel->mesh.Empty());
    int outside = 0, inside = 0;
    for (const auto& v : gravel->mesh.positions) {
        float along = 0;
        const float dist = line.DistanceTo(v, &along);
        CentreSample c = line.At(along);
        EXPECT_GT(dist, c.width * 0.5f + 0.9f) << "off the road";
        EXPECT_LT(dist, c.width * 0.5f + d.barrierOffset + 0.6f) << "inside the barrier";
        // With the height dropped from the right vector, neither a banked road nor a raised vertex
        // alters the sideways distance.
        const float lateral = rl::Vector3::Dot(v - c.position, rl::Vector3{c.right.x, 0, c.right.z}.Normalized());
        // A right-hander (positive curvature) runs wide to the left (negative lateral).
        if (std::fabs(c.curvature) > 1e-4f) (lateral * c.curvature < 0 ? outside : inside)++;
    }
    // With nothing inside, the floor of 1 still asks for at least 5 vertices outside; with 10
    // inside it takes 41.
    EXPECT_GT(outside, 4 * std::max(inside, 1));
}
