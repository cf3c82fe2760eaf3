#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/scene/Resources.h"
#include "tools/trackbuilder/CentreLine.h"
#include "tools/trackbuilder/MeshData.h"
#include "tools/trackbuilder/TrackGeometry.h"

using namespace trackbuilder;

namespace {

std::string ReadTrack(const std::string& name) {
    std::ifstream in(rl::Resources::AssetsRoot() / ("Tracks/" + name + ".track.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const TrackMesh* Find(const TrackGeometry& g, const std::string& name) {
    for (const TrackMesh& m : g.meshes)
        if (m.name == name) return &m;
    return nullptr;
}

// An oval with one landmark, given as the JSON of its entry.
TrackDescription Oval(const std::string& landmark) {
    std::string text = R"({"name": "Oval", "sceneName": "Oval", "seed": 3, "width": 10, "trees": 60,
      "points": [[0, 0], [0, 300], [150, 380], [300, 300], [300, 0], [150, -80]], "landmarks": [)" + landmark + "]}";
    std::string error;
    auto d = TrackDescription::Parse(text, error);
    EXPECT_TRUE(d) << error;
    return d ? *d : TrackDescription{};
}

// Every triangle of a closed solid faces away from its middle.
void ExpectOutwardFaces(const MeshData& m, const Vector3& middle, const char* what) {
    ASSERT_FALSE(m.Empty()) << what;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]], &c = m.positions[m.indices[i + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        Vector3 centroid = (a + b + c) * (1.0f / 3.0f);
        EXPECT_GT(Vector3::Dot(n, centroid - middle), 0) << what << ", triangle " << i / 3;
        EXPECT_GT(Vector3::Dot(n, m.normals[m.indices[i]]), 0) << what << ", triangle " << i / 3;
    }
}

}  // namespace

// The renderer culls back faces: every scenery shape must wind its triangles outwards, however
// it is turned, including the shapes whose corners meet (a bow, a ridge, a spire).
TEST(Landmarks, SceneryShapesFaceOutwards) {
    const Vector3 c{10, 2, -5};
    const Vector3 r = Vector3{1, 0, 1}.Normalized(), up{0, 1, 0}, f = Vector3::Cross(r, up);
    struct Shape {
        const char* name;
        std::function<void(MeshData&)> build;
    };
    const Shape shapes[] = {
        {"turned box", [&](MeshData& m) { m.AddFrameBox(c, {4, 2, 9}, r, up, f); }},
        {"level tube", [&](MeshData& m) { m.AddTube(c - f * 6, c + f * 6, 2, 2, 10); }},
        {"upright tube", [&](MeshData& m) { m.AddTube(c - up * 3, c + up * 3, 2, 1.5f, 12); }},
        {"spire", [&](MeshData& m) { m.AddTube(c - up * 2, c + up * 4, 3, 0, 4); }},
        {"gable", [&](MeshData& m) { m.AddGable(c - up * 1, {6, 2, 10}, 30); }},
        {"bow", [&](MeshData& m) {
             const Vector3 p[8] = {c + Vector3{-2, -1, -3}, c + Vector3{2, -1, -3}, c + Vector3{0, -1, 3}, c + Vector3{0, -1, 3},
                                   c + Vector3{-2, 1, -3},  c + Vector3{2, 1, -3},  c + Vector3{0, 1, 3},  c + Vector3{0, 1, 3}};
             m.AddHull(p);
         }},
    };
    for (const Shape& s : shapes) {
        MeshData m;
        s.build(m);
        ExpectOutwardFaces(m, c, s.name);
    }
}

TEST(Landmarks, BadLandmarksAreRefusedWithAReason) {
    const struct {
        const char* landmark;
        const char* expected;
    } cases[] = {
        {R"({"type": "castle", "lap": 0.5})", "unknown type \"castle\""},
        {R"({"type": "village", "lap": 1.5})", "lap fractions 0 to 1"},
        {R"({"type": "village", "lap": 0.5, "side": "up"})", "side"},
        {R"({"type": "cranes", "lap": 0.5, "count": 100000})", "count 0 to 200"},
        {R"({"type": "hangars", "lap": 0.5, "height": -3})", "height 0 to 500"},
        {R"({"type": "boats", "from": 0.2})", "bad track description"},
    };
    for (auto& c : cases) {
        std::string text = R"({"name": "x", "sceneName": "x", "points": [[0, 0], [0, 90], [90, 90], [90, 0]], "landmarks": [)" +
                           std::string(c.landmark) + "]}";
        std::string error;
        EXPECT_FALSE(TrackDescription::Parse(text, error)) << c.landmark;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.landmark << ": " << error;
    }
}

// A landmark placed over the road loses the pieces that would stand on it; the same landmark
// beside the road keeps them all, collides only where a bike thrown over the barrier could reach
// it, and keeps the trees off its ground.
TEST(Landmarks, SceneryKeepsOffTheRoadAndCollidesOnlyWithinReach) {
    auto build = [](const std::string& landmark) {
        TrackDescription d = Oval(landmark);
        CentreLine line(d);
        return std::make_pair(d, BuildGeometry(d, line));
    };
    auto metal = [](const TrackGeometry& g) {
        const TrackMesh* m = Find(g, "scenery_metal");
        return m ? m->mesh.TriangleCount() : size_t(0);
    };
    auto [onRoad, gOnRoad] = build(R"({"type": "hangars", "lap": 0.1, "side": "left", "offset": 0, "count": 1})");
    auto [near, gNear] = build(R"({"type": "hangars", "lap": 0.1, "side": "left", "offset": 20, "count": 1})");
    auto [far, gFar] = build(R"({"type": "hangars", "lap": 0.1, "side": "left", "offset": 120, "count": 1})");
    EXPECT_LT(metal(gOnRoad), metal(gNear)) << "the hall over the road is left out";
    EXPECT_EQ(metal(gNear), metal(gFar));
    ASSERT_TRUE(Find(gNear, "scenery_solid"));
    EXPECT_TRUE(Find(gNear, "scenery_solid")->collider);
    EXPECT_FALSE(Find(gNear, "scenery_solid")->visible);
    EXPECT_EQ(Find(gFar, "scenery_solid"), nullptr) << "nothing out of reach collides";

    // Nothing of the scenery by the road lies on the road or its verge up to the barriers.
    CentreLine line(near);
    for (const TrackMesh& m : gNear.meshes) {
        if (m.name.rfind("scenery_", 0) != 0) continue;
        for (const Vector3& p : m.mesh.positions) {
            float lap = 0;
            const float dist = line.DistanceTo(p + m.origin, &lap);
            EXPECT_GE(dist, line.At(lap).width * 0.5f + near.barrierOffset) << m.name;
        }
    }
    // No tree trunk stands inside the hall.
    const TrackMesh* trunks = Find(gFar, "tree_trunks");
    ASSERT_TRUE(trunks);
    CentreLine farLine(far);
    CentreSample at = farLine.AtFraction(0.1f);
    Vector3 out = Vector3{at.right.x, 0, at.right.z}.Normalized() * -1.0f;
    Vector3 hall = at.position + out * (120 + 23);
    for (const Vector3& p : trunks->mesh.positions) EXPECT_GT(std::hypot(p.x - hall.x, p.z - hall.z), 36.0f);
}

// On the shipped tracks every landmark was built whole (none of it stood in the road's way), each
// track shows its own kind of scenery, and only the railway crosses over the road, high above it.
TEST(Landmarks, ShippedTracksAreDressedClearOfTheRoad) {
    const struct {
        const char* track;
        std::vector<const char*> looks;  // scenery this track has
        std::vector<const char*> own;    // of which no other track has any
    } cases[] = {
        {"AirportLoop", {"scenery_glass", "scenery_metal", "scenery_blue", "scenery_lamps"}, {"scenery_lamps"}},
        {"HarbourCoast", {"scenery_yellow", "scenery_stone", "scenery_red"}, {"scenery_yellow"}},
        {"MountainPass", {"scenery_rock", "scenery_roof", "scenery_walls"}, {"scenery_rock", "scenery_roof"}},
    };
    for (auto& c : cases) {
        std::string error;
        auto d = TrackDescription::Parse(ReadTrack(c.track), error);
        ASSERT_TRUE(d) << error;
        CentreLine line(*d);
        testing::internal::CaptureStderr();
        TrackGeometry g = BuildGeometry(*d, line);
        std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(warnings.find("left out"), std::string::npos) << c.track << ": " << warnings;
        for (const char* look : c.looks) EXPECT_TRUE(Find(g, look)) << c.track << " " << look;
        for (auto& other : cases) {
            if (&other == &c) continue;
            for (const char* look : other.own) EXPECT_FALSE(Find(g, look)) << c.track << " " << look;
        }
        for (const TrackMesh& m : g.meshes) {
            if (m.name.rfind("scenery_", 0) != 0) continue;
            for (size_t i = 0; i < m.mesh.positions.size(); i += 7) {  // a sample of the vertices is enough
                const Vector3 p = m.mesh.positions[i] + m.origin;
                float lap = 0;
                const float dist = line.DistanceTo(p, &lap);
                const CentreSample s = line.At(lap);
                if (dist < s.width * 0.5f + d->barrierOffset) {
                    EXPECT_GT(p.y, s.position.y + 6) << c.track << " " << m.name;
                }
            }
        }
    }
}
