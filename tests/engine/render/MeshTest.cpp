/*
 * Checks mesh geometry and the quality levels. Built-in shapes are tested for size and winding,
 * and a small hand-made mesh for normals, bounds and index checks. A wide plane is then cut into
 * chunks and put back together triangle by triangle to prove that none is lost or repeated. Code
 * that edits the vertices calls Changed before it reads bounds or chunks again. The quality level
 * is shared static state, so its test sets a level before it reads one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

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
        auto shared = PrimitiveMeshes::ByName(c.name);
        ASSERT_TRUE(shared) << c.name;
        // The coarse twins drawn on software GL must keep the shape, its size and its winding.
        Mesh* coarse = PrimitiveMeshes::Coarse(shared.get());
        // Cube is the one shape here allowed to have no coarse twin; a null for another name fails
        // on the name comparison.
        if (coarse) EXPECT_LT(coarse->TriangleCount(), shared->TriangleCount()) << c.name;
        else EXPECT_STREQ(c.name, "Cube");
        for (Mesh* m : {shared.get(), coarse}) {
            if (!m) continue;
            EXPECT_TRUE(m->Valid()) << c.name;
            Vector3 size = m->LocalBounds().Size();
            EXPECT_NEAR(size.x, c.size.x, 1e-3) << c.name;
            EXPECT_NEAR(size.y, c.size.y, 1e-3) << c.name;
            EXPECT_NEAR(size.z, c.size.z, 1e-3) << c.name;
            int inward = 0, counted = 0;
            // Three indices make a triangle; the bound i + 2 keeps the last read inside the list.
            for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
                Vector3 a = m->vertices[m->indices[i]], b = m->vertices[m->indices[i + 1]], cc = m->vertices[m->indices[i + 2]];
                Vector3 face = Vector3::Cross(b - a, cc - a);
                if (face.SqrMagnitude() < 1e-12f) continue;  // pole slivers
                ++counted;
                // The shapes surround the origin, so a triangle's centroid, taken as a vector,
                // points outwards. A face normal at a right angle to it or against it counts as
                // inward.
                if (Vector3::Dot(face, (a + b + cc) / 3.0f) <= 0) ++inward;
            }
            // Without this floor a mesh whose triangles were all skipped as slivers would pass
            // with no inward faces.
            EXPECT_GT(counted, 10) << c.name;
            EXPECT_EQ(inward, 0) << c.name;
        }
    }
}

// Flat shapes have no inside, so the winding is compared with a fixed front direction instead of
// the direction from the centre.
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
    // For the first triangle the edges are (0,1,1) and (1,0,0); their cross product is (0,1,-1),
    // which normalises to 0.7071 and -0.7071. The second lies in the same plane, so the shared
    // vertices keep that normal.
    for (auto& n : m.normals) {
        EXPECT_NEAR(n.y, 0.70710678f, 1e-5);
        EXPECT_NEAR(n.z, -0.70710678f, 1e-5);
    }
    EXPECT_EQ(m.LocalBounds().Max(), (Vector3{1, 1, 1}));
    uint64_t v = m.Version();
    m.vertices[3].y = 2;
    // The lists are public and edited directly, so this call is what moves the version on and
    // brings the bounds up to date with the new height of 2.
    m.Changed();
    EXPECT_GT(m.Version(), v);
    EXPECT_FLOAT_EQ(m.LocalBounds().Max().y, 2);
    EXPECT_TRUE(m.Valid());
    m.indices.push_back(9);  // past the vertices
    EXPECT_FALSE(m.Valid());
    m.indices.pop_back();
    // The pairs are first index and count: the second part starts at 3 and takes 6, so it would
    // end at 9 in a list of 6.
    m.subMeshes = {{0, 3}, {3, 6}};  // second runs past the index list
    EXPECT_FALSE(m.Valid());
    m.subMeshes = {{0, 3}, {3, 3}};
    EXPECT_TRUE(m.Valid());
    // There are only two parts, so asking for number 5 gives an empty range instead of reading
    // past the list.
    EXPECT_EQ(m.GetSubMesh(5).indexCount, 0u);
}

// A wide mesh is cut into chunks that hold every triangle once, each inside its chunk's box; small
// or many-part meshes stay whole, and edits cut the mesh again.
TEST(Mesh, WideMeshesAreCutIntoChunksCoveringEveryTriangleOnce) {
    auto plane = PrimitiveMeshes::MakePlane(1000, 300, 60, 18);
    const auto& chunks = plane->Chunks();
    ASSERT_GT(chunks.size(), 1u);
    const std::vector<uint32_t>& drawn = plane->DrawnIndices();
    ASSERT_EQ(drawn.size(), plane->indices.size());
    // The three corners stay in their order, so a triangle whose winding was turned round does not
    // match its original.
    auto key = [](const std::vector<uint32_t>& ix, size_t t) { return std::array<uint32_t, 3>{ix[t * 3], ix[t * 3 + 1], ix[t * 3 + 2]}; };
    // Multisets keep duplicates, so a triangle drawn twice or dropped makes the two collections
    // differ.
    std::multiset<std::array<uint32_t, 3>> original, regrouped;
    for (size_t t = 0; t < plane->TriangleCount(); ++t) original.insert(key(plane->indices, t));
    uint32_t lowest = UINT32_MAX, highest = 0;
    uint32_t next = 0;
    for (size_t c = 0; c < chunks.size(); ++c) {
        EXPECT_EQ(chunks[c].firstIndex, next) << "chunks follow each other without gaps";
        next += chunks[c].indexCount;
        SubMesh r = plane->Range(0, int(c));
        EXPECT_EQ(r.indexCount, chunks[c].indexCount);
        uint32_t chunkLowest = UINT32_MAX, chunkHighest = 0;
        // Ranges count indices while key takes triangle numbers, hence the division by 3.
        for (uint32_t t = r.firstIndex / 3; t < (r.firstIndex + r.indexCount) / 3; ++t) {
            auto tri = key(drawn, t);
            for (uint32_t& i : tri) {
                // The lowest and highest are taken from the drawn index before the next line
                // replaces it with the mesh's own vertex number.
                chunkLowest = std::min(chunkLowest, i), chunkHighest = std::max(chunkHighest, i);
                i = plane->DrawnVertex(i);
            }
            regrouped.insert(tri);
            for (uint32_t v : tri) {
                ASSERT_LT(v, plane->vertices.size());
                Vector3 d = plane->vertices[v] - chunks[c].bounds.center;
                // Bounds are held as centre and half size, so a vertex is inside when its distance
                // from the centre is at most the extent. The small margin allows for float
                // rounding.
                EXPECT_LE(std::abs(d.x), chunks[c].bounds.extents.x + 1e-3f);
                EXPECT_LE(std::abs(d.z), chunks[c].bounds.extents.z + 1e-3f);
            }
        }
        if (c > 0) {
            // At this point highest still covers only the earlier chunks, because it is widened
            // after the check. Strictly greater means that no drawn vertex is shared between
            // chunks.
            EXPECT_GT(chunkLowest, highest) << "each chunk draws its own run of vertices";
        }
        lowest = std::min(lowest, chunkLowest), highest = std::max(highest, chunkHighest);
    }
    EXPECT_EQ(lowest, 0u);
    // Together with the gap check above, this shows that the chunks end exactly at the end of the
    // index list.
    EXPECT_EQ(next, plane->indices.size());
    EXPECT_EQ(regrouped, original);
    EXPECT_EQ(plane->Range(0, int(chunks.size())).indexCount, 0u) << "a chunk past the end draws nothing";

    for (auto& v : plane->vertices) v = v * 0.05f;  // now 50 m wide: one square
    plane->Changed();
    EXPECT_TRUE(plane->Chunks().empty());
    EXPECT_EQ(plane->DrawnIndices(), plane->indices);
    EXPECT_TRUE(PrimitiveMeshes::MakePlane(1000, 1000, 10, 10)->Chunks().empty()) << "200 triangles are drawn whole";
    auto parts = PrimitiveMeshes::MakePlane(1000, 300, 60, 18);
    // 60 by 18 squares give 2160 triangles, or 6480 indices: 300 go to the first part and the
    // other 6180 to the second. The same plane with no parts was cut above.
    parts->subMeshes = {{0, 300}, {300, uint32_t(parts->indices.size() - 300)}};
    EXPECT_TRUE(parts->Chunks().empty()) << "sub-meshes keep their own ranges";
}

TEST(QualitySettings, LevelsSwitchAtRunTimeAndOddIndicesAreRefused) {
    QualitySettings::SetLevel(QualityLevel::Low);
    int lowShadow = QualitySettings::Current().shadowResolution;
    EXPECT_EQ(QualitySettings::EffectiveMsaa(), 0);
    // The second argument says whether expensive changes may be applied now. With false the level
    // and the shadow size change, but multisampling keeps the value it had under Low until the
    // call with true.
    QualitySettings::SetLevel(2, false);
    EXPECT_EQ(QualitySettings::Level(), QualityLevel::High);
    EXPECT_GT(QualitySettings::Current().shadowResolution, lowShadow);
    EXPECT_EQ(QualitySettings::EffectiveMsaa(), 0) << "multisampling waits for expensive changes";
    QualitySettings::SetLevel(2, true);
    EXPECT_GT(QualitySettings::EffectiveMsaa(), 0);
    test::LogCapture log;
    // An index outside 0 to 2 leaves the level as it was and logs a message naming the level that
    // stays.
    QualitySettings::SetLevel(7);
    EXPECT_EQ(QualitySettings::Level(), QualityLevel::High);
    EXPECT_TRUE(log.ContainsExactly("Quality level 7 does not exist (0 = Low, 1 = Medium, 2 = High); it stays High"));
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
}

}  // namespace
}  // namespace rl
