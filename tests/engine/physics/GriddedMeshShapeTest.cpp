// The gridded mesh must hand Bullet's callbacks exactly what the tree walk of the same mesh hands
// them (same triangles, same corners, same order), or contacts and ray hits would drift.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "engine/physics/GriddedMeshShape.h"

using namespace rl;

namespace {

struct Recorder : btTriangleCallback {
    std::vector<std::tuple<int, float, float, float, float, float, float, float, float, float>> calls;
    void processTriangle(btVector3* t, int part, int index) override {
        EXPECT_EQ(part, 0);
        calls.emplace_back(index, t[0].x(), t[0].y(), t[0].z(), t[1].x(), t[1].y(), t[1].z(), t[2].x(), t[2].y(), t[2].z());
    }
};

struct HitRecorder : btTriangleRaycastCallback {
    std::vector<std::tuple<int, float, float, float, float>> hits;
    HitRecorder(const btVector3& a, const btVector3& b) : btTriangleRaycastCallback(a, b) {}
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int index) override {
        hits.emplace_back(index, fraction, n.x(), n.y(), n.z());
        return fraction;
    }
};

// A track-like mesh over 800 m: bumpy ground in 8 m quads, a winding wall of tall thin strips,
// one huge sloping sheet over everything and a few slivers.
struct TrackLikeMesh {
    std::vector<Vector3> v;
    std::vector<int> t;
    TrackLikeMesh() {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> bump(-0.4f, 0.4f);
        const int n = 100;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x) v.push_back({-400.0f + 8 * x, std::sin(x * 0.1f) * 6 + bump(rng), -400.0f + 8 * z});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
                t.insert(t.end(), {a, c, b, b, c, d});
            }
        for (int i = 0; i < 400; ++i) {
            float s = i * 0.02f, r = 250 + 30 * std::sin(s * 3);
            int base = int(v.size());
            v.push_back({r * std::cos(s), -2, r * std::sin(s)});
            v.push_back({r * std::cos(s), 3, r * std::sin(s)});
            v.push_back({r * std::cos(s + 0.02f), -2, r * std::sin(s + 0.02f)});
            v.push_back({r * std::cos(s + 0.02f), 3, r * std::sin(s + 0.02f)});
            t.insert(t.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
        }
        int base = int(v.size());
        v.insert(v.end(), {{-420, 30, -420}, {420, 10, -420}, {0, 20, 420}, {5, 1, 5}, {5.001f, 1, 5}, {5, 1.5f, 5.002f}});
        t.insert(t.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
    }
};

class GriddedMesh : public ::testing::Test {
protected:
    TrackLikeMesh m;
    GriddedMeshShape shape{m.v, m.t, Vector3{1, 1, 1}};
    std::mt19937 rng{5};
    float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
};

TEST_F(GriddedMesh, BoxQueriesVisitWhatTheTreeWalkVisitsInItsOrder) {
    ASSERT_TRUE(shape.Gridded());
    EXPECT_GT(shape.CellCount(), 1000u);
    size_t seen = 0, empty = 0;
    for (int i = 0; i < 400; ++i) {
        // Bike-sized boxes mostly, some long, some reaching past the mesh, one holding all of it.
        float size = i % 10 == 0 ? U(20, 120) : U(0.05f, 3);
        btVector3 c(U(-480, 480), U(-5, 25), U(-480, 480));
        btVector3 h(size, U(0.05f, 2), i % 7 == 0 ? U(0.05f, 40) : size);
        if (i == 0) c = btVector3(0, 0, 0), h = btVector3(1000, 1000, 1000);
        Recorder tree, grid;
        shape.btBvhTriangleMeshShape::processAllTriangles(&tree, c - h, c + h);
        shape.processAllTriangles(&grid, c - h, c + h);
        ASSERT_EQ(tree.calls, grid.calls) << "box " << i;
        // The near test that lets a body's contact pass be left out must agree with the walk.
        ASSERT_EQ(shape.AnyTriangleIn(c - h, c + h), !tree.calls.empty()) << "box " << i;
        seen += grid.calls.size();
        empty += tree.calls.empty();
    }
    EXPECT_GT(seen, 20000u);  // the boxes did meet the mesh
    EXPECT_GT(empty, 50u);    // and many met nothing
}

TEST_F(GriddedMesh, RaysVisitWhatTheTreeWalkVisitsInItsOrder) {
    size_t hits = 0;
    for (int i = 0; i < 600; ++i) {
        btVector3 a(U(-450, 450), U(-3, 20), U(-450, 450)), b;
        switch (i % 6) {
            case 0: b = a - btVector3(0, U(0.3f, 2), 0); break;                       // wheel probe
            case 1: b = a + btVector3(U(-40, 40), U(-3, 1), U(-40, 40)); break;        // sensor ray
            case 2: b = a + btVector3(U(-60, 60), 0, 0); break;                       // along an axis
            case 3: b = a - btVector3(0, 500, 0); break;                              // long drop
            case 4: b = a + btVector3(U(-900, 900), U(-10, 10), U(-900, 900)); break;  // across the mesh
            default: a = btVector3(-700, 5, U(-300, 300)), b = btVector3(700, U(-5, 5), U(-300, 300)); break;  // from outside
        }
        Recorder tree, grid;
        shape.performRaycast(&tree, a, b);
        shape.Raycast(&grid, a, b);
        ASSERT_EQ(tree.calls, grid.calls) << "ray " << i;
        HitRecorder th(a, b), gh(a, b);
        shape.performRaycast(&th, a, b);
        shape.Raycast(&gh, a, b);
        ASSERT_EQ(th.hits, gh.hits) << "ray " << i;
        hits += gh.hits.size();
    }
    EXPECT_GT(hits, 300u);
}

TEST(GriddedMeshSetup, ScalingRebuildsTheGridWithTheTree) {
    TrackLikeMesh m;
    GriddedMeshShape shape(m.v, m.t, Vector3{1, 1, 1});
    shape.setLocalScaling(btVector3(2, 1, 0.5f));
    ASSERT_TRUE(shape.Gridded());
    Recorder tree, grid;
    btVector3 lo(100, -10, 40), hi(104, 10, 44);
    shape.btBvhTriangleMeshShape::processAllTriangles(&tree, lo, hi);
    shape.processAllTriangles(&grid, lo, hi);
    EXPECT_FALSE(grid.calls.empty());
    EXPECT_EQ(tree.calls, grid.calls);
}

}  // namespace
