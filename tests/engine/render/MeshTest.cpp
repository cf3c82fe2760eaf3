#include <gtest/gtest.h>

#include "engine/render/PrimitiveMeshes.h"
#include "engine/render/QualitySettings.h"
#include "tests/support/LogCapture.h"

namespace rl {
namespace {

// Faces are clockwise seen from outside: cross(b - a, c - a) points away from the shape's centre.
// A mistake here makes the renderer cull the outside and show the inside.
TEST(PrimitiveMeshes, EveryTriangleFacesOutwards) {
    struct Case {
        const char* name;
        Vector3 size;  // expected bounds size
    } cases[] = {{"Cube", {1, 1, 1}}, {"Sphere", {1, 1, 1}}, {"Cylinder", {1, 2, 1}}, {"Capsule", {1, 2, 1}}};
    for (auto& c : cases) {
        auto m = PrimitiveMeshes::ByName(c.name);
        ASSERT_TRUE(m) << c.name;
        EXPECT_TRUE(m->Valid()) << c.name;
        Vector3 size = m->LocalBounds().Size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3) << c.name;
        EXPECT_NEAR(size.y, c.size.y, 1e-3) << c.name;
        EXPECT_NEAR(size.z, c.size.z, 1e-3) << c.name;
        int inward = 0, counted = 0;
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], cc = m->vertices[m->indices[i + 2]];
            Vector3 face = Vector3::Cross(b - a, cc - a);
            if (face.SqrMagnitude() < 1e-12f) continue;  // pole slivers
            ++counted;
            if (Vector3::Dot(face, (a + b + cc) / 3.0f) <= 0) ++inward;
        }
        EXPECT_GT(counted, 10) << c.name;
        EXPECT_EQ(inward, 0) << c.name;
    }
}

TEST(PrimitiveMeshes, FlatShapesFaceTheirDocumentedSide) {
    struct Case {
        const char* name;
        Vector3 front;
    } cases[] = {{"Plane", {0, 1, 0}}, {"Quad", {0, 0, -1}}};
    for (auto& c : cases) {
        auto m = PrimitiveMeshes::ByName(c.name);
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], cc = m->vertices[m->indices[i + 2]];
            EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, cc - a), c.front), 0) << c.name << " triangle " << i / 3;
        }
    }
    EXPECT_EQ(PrimitiveMeshes::ByName("Teapot"), nullptr);
}

TEST(Mesh, GeneratedMeshNormalsBoundsAndValidity) {
    Mesh m("Ramp");
    m.vertices = {{0, 0, 0}, {0, 1, 1}, {1, 0, 0}, {1, 1, 1}};
    m.indices = {0, 1, 2, 2, 1, 3};
    m.RecalculateNormals();
    for (auto& n : m.normals) {
        EXPECT_NEAR(n.y, 0.70710678f, 1e-5);
        EXPECT_NEAR(n.z, -0.70710678f, 1e-5);
    }
    EXPECT_EQ(m.LocalBounds().Max(), (Vector3{1, 1, 1}));
    uint64_t v = m.Version();
    m.vertices[3].y = 2;
    m.Changed();
    EXPECT_GT(m.Version(), v);
    EXPECT_FLOAT_EQ(m.LocalBounds().Max().y, 2);
    EXPECT_TRUE(m.Valid());
    m.indices.push_back(9);  // past the vertices
    EXPECT_FALSE(m.Valid());
    m.indices.pop_back();
    m.subMeshes = {{0, 3}, {3, 6}};  // second runs past the index list
    EXPECT_FALSE(m.Valid());
    m.subMeshes = {{0, 3}, {3, 3}};
    EXPECT_TRUE(m.Valid());
    EXPECT_EQ(m.GetSubMesh(5).indexCount, 0u);
}

TEST(QualitySettings, LevelsSwitchAtRunTimeAndOddIndicesAreRefused) {
    QualitySettings::SetLevel(QualityLevel::Low);
    int lowShadow = QualitySettings::Current().shadowResolution;
    EXPECT_EQ(QualitySettings::EffectiveMsaa(), 0);
    QualitySettings::SetLevel(2, false);
    EXPECT_EQ(QualitySettings::Level(), QualityLevel::High);
    EXPECT_GT(QualitySettings::Current().shadowResolution, lowShadow);
    EXPECT_EQ(QualitySettings::EffectiveMsaa(), 0) << "multisampling waits for expensive changes";
    QualitySettings::SetLevel(2, true);
    EXPECT_GT(QualitySettings::EffectiveMsaa(), 0);
    test::LogCapture log;
    QualitySettings::SetLevel(7);
    EXPECT_EQ(QualitySettings::Level(), QualityLevel::High);
    EXPECT_TRUE(log.ContainsExactly("Quality level 7 does not exist (0 = Low, 1 = Medium, 2 = High); it stays High"));
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
}

}  // namespace
}  // namespace rl
