/*
 * Tests the scene queries: single and multiple raycasts, casts that skip a hierarchy or moving
 * bodies, sphere casts and overlaps, and the surfaces of meshes and terrain. Small scenes have
 * distances worked out by hand, while the larger ones compare each cast with a plain reference
 * calculation kept inside the test. Those references hold their own copy of the geometry, so
 * whatever moves, adds or removes an object must change the copy too. Several tests cast, change
 * the scene and cast again, to show that a query does not answer from an earlier state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/LogCapture.h"

namespace rl::test {
namespace {

using QueryTest = PhysicsTest;

// Three walls across the +z axis at z = 5, 10, 15 on different layers; a trigger at z = 2.
struct Walls {
    // Borrowed pointers: the world passed to MakeWalls owns the objects.
    SceneObject *trigger, *road, *water, *ignored;
};

// Walls are 1 m thick, so each front face lies 0.5 m before its centre, at z = 1.5, 4.5, 9.5 and
// 14.5. The expected distances in the tests below come from these faces.
Walls MakeWalls(World& world) {
    auto wall = [&](const char* name, float z, int layer, bool trigger) {
        SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition({0, 0, z});
        o->SetLayer(layer);
        auto* b = o->AddComponent<BoxCollider>();
        b->size = {4, 4, 1};
        b->isTrigger = trigger;
        return o;
    };
    // Road is looked up by name, while water and ignored use the fixed layers 4 and 2, which the
    // masks built from the names "Water" and "Ignore Raycast" must match.
    int roadLayer = LayerMask::NameToLayer("Road");
    return {wall("trigger", 2, 0, true), wall("road", 5, roadLayer, false), wall("water", 10, 4, false),
            wall("ignored", 15, 2, false)};
}

// Each row changes what the same ray may see. The 4.4 m ray ends 0.1 m before the road's face at
// 4.5, and the zero-length ray must report nothing rather than fail.
TEST_F(QueryTest, RaysHonourMaskTriggersAndDistance) {
    MakeWalls(world);
    struct RayCase {
        const char* what;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        float maxDistance;
        const char* expect;  // nullptr: no hit
        float distance;
    } cases[] = {
        {"defaults hit the trigger", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, Physics::Infinity, "trigger", 1.5f},
        {"triggers ignored", Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, Physics::Infinity, "road", 4.5f},
        {"only water", LayerMask::GetMask({"Water"}), QueryTriggerInteraction::UseGlobal, Physics::Infinity, "water", 9.5f},
        {"Ignore Raycast is out of the default mask", LayerMask::GetMask({"Ignore Raycast"}), QueryTriggerInteraction::UseGlobal,
         Physics::Infinity, "ignored", 14.5f},
        {"mask without any wall", LayerMask::GetMask({"UI"}), QueryTriggerInteraction::Collide, Physics::Infinity, nullptr, 0},
        {"too short", Physics::AllLayers, QueryTriggerInteraction::Ignore, 4.4f, nullptr, 0},
        {"zero length", Physics::AllLayers, QueryTriggerInteraction::Collide, 0, nullptr, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The direction has length 3 on purpose: distances are expected in metres, so 4.5 for the
        // road and not 1.5, whatever the length of the vector passed in.
        bool found = Physics::Raycast({0, 0, 0}, {0, 0, 3}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, c.expect != nullptr);
        // A miss leaves nothing in hit worth checking.
        if (!found) continue;
        EXPECT_EQ(hit.object->Name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
        EXPECT_EQ(&hit.collider->Object(), hit.object.Get());
    }
}

// Large shapes are where rounding would show first, so the ground's distance is held to 0.01 mm
// and the ball's surface height to 1 cm.
TEST_F(QueryTest, RaysOntoLargeBoxesAndSpheresAreExact) {
    Ground(0, "Ground", {2000, 1, 2000});
    SceneObject* ball = world.CreateObject("ball");
    ball->transform.SetPosition({500, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 300;
    for (int i = 0; i < 20; ++i) {
        // x runs from -300 to about 302. From i = 16, where x = 207.2, the ray starts inside the
        // ball, which spans 200 to 800, and must still report the ground below it.
        float x = -300 + 31.7f * float(i), y = 0.3f + 0.0137f * float(i);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, y, 1.5f}, {0, -1, 0}, hit, 1)) << "x " << x;
        EXPECT_NEAR(hit.distance, y, 1e-5f);
        // The ray comes down 0.5 * i beside the ball's axis, so the surface lies at sqrt(300² -
        // (0.5 * i)²): 300 for i = 0 and about 299.85 for i = 19.
        ASSERT_TRUE(Physics::Raycast({500, 400 + y, 0.5f * float(i)}, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.point.y, std::sqrt(300.0f * 300.0f - 0.25f * float(i * i)), 1e-2f);
    }
}

TEST_F(QueryTest, ARayStartingInsideAColliderDoesNotReportIt) {
    MakeWalls(world);
    RaycastHit hit;
    // The origin is the centre of the road wall, which spans z = 4.5 to 5.5, so the first collider
    // that may be reported is the water.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.object->Name(), "water");
}

// The same segment cast again, after the body on it was placed by code, re-framed or stepped.
TEST_F(QueryTest, ARepeatedRaySeesTheBodyWhereItIsNow) {
    Ground(0);
    Rigidbody* box = Box("box", {0, 1, 0});  // top face at 1.5
    // Gravity stays off so that the steps and casts before it is switched on again find the box
    // exactly where code put it.
    box->useGravity = false;
    box->Object().SetLayer(4);
    Steps(1);
    // Returns the distance from y = 5 down to the nearest hit, or -1 for a miss, a value that none
    // of the expected distances comes near.
    auto down = [&](uint32_t mask) {
        RaycastHit hit;
        if (!Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, mask)) return -1.0f;
        return hit.distance;
    };
    // Clearing bit 4 hides the box, which is on layer 4, so the same segment goes through to the
    // ground 5 m down.
    const uint32_t all = Physics::DefaultRaycastLayers, noBox = all & ~(1u << 4);
    EXPECT_NEAR(down(all), 3.5f, 1e-4f);
    EXPECT_NEAR(down(noBox), 5, 1e-4f);
    // No step follows the move, so the cast has to see the new pose at once: top face at 3.5,
    // distance 1.5. The masked cast goes first, so its answer of 5 must not be handed to the
    // unmasked one.
    box->SetPosition({0, 3, 0});
    EXPECT_NEAR(down(noBox), 5, 1e-4f);
    EXPECT_NEAR(down(all), 1.5f, 1e-4f);
    // Shifting the centre of mass changes the body's frame but not where its shape is, so the
    // distance must stay 1.5.
    box->SetCenterOfMass({0, 0.4f, 0});
    EXPECT_NEAR(down(all), 1.5f, 1e-4f);
    box->useGravity = true;
    // Five steps are 0.1 s of falling, about 5 cm, enough to tell the current position from the
    // old one.
    Steps(5);
    ASSERT_LT(box->Position().y, 2.99f);
    EXPECT_NEAR(down(all), 5 - (box->Position().y + 0.5f), 1e-4f);
}

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
    MakeWalls(world);
    // Starting at z = -1 gives hits at 2.5, 5.5, 10.5 and 15.5. The trigger is listed as well, and
    // AllLayers lets in the wall on layer 2 that the default mask leaves out.
    auto hits = Physics::RaycastAll({0, 0, -1}, {0, 0, 1}, 100, Physics::AllLayers);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].object->Name(), "trigger");
    EXPECT_EQ(hits[3].object->Name(), "ignored");
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

// Rays walk the still colliders by cells: every box a segment crosses must be found, short or long,
// slanted or straight down, also after boxes move, come and go between casts. Checked against the
// boxes' own slab test.
TEST_F(QueryTest, RaysFindEveryStillColliderTheyCrossAsTheSceneChanges) {
    // The test's own record of a box; centre and half must be kept equal to what the world holds,
    // because expected works from them alone.
    struct Placed {
        SceneObject* object;
        Vector3 centre, half;
    };
    std::vector<Placed> boxes;
    uint32_t seed = 12345;
    // A small generator with a fixed seed, so that a failing ray turns up again on the next run.
    // The unsigned product wraps around, and the upper 24 bits fit a float exactly, giving values
    // from lo up to hi.
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    auto place = [&](const std::string& name, Vector3 centre, Vector3 size) {
        SceneObject* o = world.CreateObject(name);
        o->transform.SetPosition(centre);
        o->AddComponent<BoxCollider>()->size = size;
        boxes.push_back({o, centre, size * 0.5f});
    };
    for (int i = 0; i < 40; ++i)
        place("box" + std::to_string(i), {next(-70, 70), next(0.5f, 3), next(-70, 70)}, {next(0.5f, 3), 1, next(0.5f, 40)});
    place("ground", {0, -0.5f, 0}, {200, 1, 200});
    // Reference answer by slabs: per axis the ray is between the box's two faces for a span of
    // distances, and the box is crossed when the three spans and 0..length overlap. Straight down
    // from y = 3 onto the ground, the faces are at -4 and -3, giving 4 and 3, swapped to 3 and 4,
    // so enter is 3.
    auto expected = [&](const Vector3& from, const Vector3& dir, float length) {
        std::vector<std::pair<float, std::string>> out;
        for (const Placed& b : boxes) {
            float enter = 0, leave = length;
            bool inside = true, miss = false;
            for (int a = 0; a < 3 && !miss; ++a) {
                float lo = b.centre[a] - b.half[a] - from[a], hi = b.centre[a] + b.half[a] - from[a];
                // True only if the origin is strictly between the faces on all three axes; such a
                // box is left out, since a ray does not report the collider it starts in.
                inside = inside && lo < 0 && hi > 0;
                // A ray parallel to the faces never crosses them: it misses if it starts outside
                // the slab and otherwise puts no limit on the span. Leaving here also avoids
                // dividing by zero.
                if (std::fabs(dir[a]) < 1e-9f) {
                    miss = lo > 0 || hi < 0;
                    continue;
                }
                float t0 = lo / dir[a], t1 = hi / dir[a];
                if (t0 > t1) std::swap(t0, t1);
                enter = std::max(enter, t0);
                leave = std::min(leave, t1);
                miss = enter > leave;
            }
            if (!miss && !inside) out.push_back({enter, b.object->Name()});
        }
        // Pairs sort by distance first, the order in which RaycastAll must list its hits.
        std::sort(out.begin(), out.end());
        return out;
    };
    auto check = [&](int rays) {
        for (int i = 0; i < rays; ++i) {
            Vector3 from{next(-90, 90), next(0.2f, 4), next(-90, 90)};
            // Every third ray goes straight down and the others slant. Every fourth is 150 m long
            // and the rest are 12 m at most, so short and long casts occur with both kinds of
            // direction.
            Vector3 dir = i % 3 == 0 ? Vector3{0, -1, 0} : Vector3{next(-1, 1), next(-0.3f, 0.05f), next(-1, 1)}.Normalized();
            float length = i % 4 == 0 ? 150.0f : next(0.5f, 12);
            auto want = expected(from, dir, length);
            auto hits = Physics::RaycastAll(from, dir, length, Physics::AllLayers);
            SCOPED_TRACE(::testing::Message() << "ray " << i << " from " << from.x << "," << from.y << "," << from.z);
            // Stops this check when the counts differ, since the loop below indexes both lists
            // together.
            ASSERT_EQ(hits.size(), want.size());
            for (size_t k = 0; k < hits.size(); ++k) {
                EXPECT_EQ(hits[k].object->Name(), want[k].second);
                EXPECT_NEAR(hits[k].distance, want[k].first, 2e-3f);
            }
            RaycastHit nearest;
            // The single cast has to agree with the head of the full list.
            ASSERT_EQ(Physics::Raycast(from, dir, nearest, length, Physics::AllLayers), !want.empty());
            if (!want.empty()) EXPECT_EQ(nearest.object->Name(), want.front().second);
        }
    };
    check(300);
    for (int i = 0; i < 10; ++i) {  // moved by code
        Placed& b = boxes[size_t(i)];
        // The record and the transform get the same new centre; changing one alone would make
        // expected describe another scene.
        b.centre = {next(-70, 70), next(0.5f, 3), next(-70, 70)};
        b.object->transform.SetPosition(b.centre);
    }
    Steps(1);
    for (int i = 0; i < 10; ++i) {  // straight down onto each where it is now
        const Placed& b = boxes[size_t(i)];
        // The start is at least 5.5 m up, above the highest possible top at 3.5, so it lies inside
        // no box. The ray also reaches the ground and may cross other boxes, hence the search for
        // this one among the hits.
        auto hits = Physics::RaycastAll(b.centre + Vector3{0, 5, 0}, {0, -1, 0}, 10, Physics::AllLayers);
        EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.object.Get() == b.object; }))
            << b.object->Name();
    }
    check(200);
    // No step comes between removing this box, adding the late ones and casting again, so the
    // queries must pick up both changes by themselves.
    world.DestroyImmediate(boxes[20].object);  // gone
    boxes.erase(boxes.begin() + 20);
    for (int i = 0; i < 5; ++i) place("late" + std::to_string(i), {next(-70, 70), 1, next(-70, 70)}, {2, 2, 2});  // new
    check(200);
}

// Track-wide meshes are offered to a ray only where their triangles lie: a bumpy ground and a
// diagonal bridge whose boxes both span the whole area, hit by short rays everywhere (on, under and
// beside the bridge), long ones, rays from outside, and again after the bridge is moved by code.
TEST_F(QueryTest, RaysFindTheTrackWideMeshesWhereverTheirTrianglesLie) {
    // The test's own copy of a mesh: v in the object's local space, t with three indices per
    // triangle, offset equal to the object's position.
    struct Mesh {
        SceneObject* object;
        Vector3 offset;
        std::vector<Vector3> v;
        std::vector<int> t;
    };
    // Ground height, within ±3.5 m, so it stays below the bridge at 6 m. Used both for the
    // vertices and to start rays near the surface.
    auto height = [](float x, float z) { return 2 * std::sin(x / 17) + 1.5f * std::cos(z / 23); };
    Mesh ground{world.CreateObject("ground"), {}, {}, {}}, bridge{world.CreateObject("bridge"), {}, {}, {}};
    constexpr int kQuads = 30;  // 8 m quads over 240 m
    for (int z = 0; z <= kQuads; ++z)
        for (int x = 0; x <= kQuads; ++x) ground.v.push_back({x * 8 - 120.0f, height(x * 8 - 120.0f, z * 8 - 120.0f), z * 8 - 120.0f});
    for (int z = 0; z < kQuads; ++z)
        for (int x = 0; x < kQuads; ++x) {
            // Vertices lie in rows of 31 along x. For the first quad a, b, c, d are 0, 1, 31, 32,
            // and its two triangles share the diagonal from b to c.
            int a = z * (kQuads + 1) + x, b = a + 1, c = a + kQuads + 1, d = c + 1;
            ground.t.insert(ground.t.end(), {a, c, b, b, c, d});
        }
    for (int i = 0; i <= 40; ++i) {  // 6 m wide, from (-100, -100) to (100, 100), 6 m up
        float s = -100 + i * 5.0f;
        bridge.v.push_back({s - 2.1f, 6, s + 2.1f});
        bridge.v.push_back({s + 2.1f, 6.5f, s - 2.1f});
        if (i > 0) {
            // Each pass adds two vertices, so a is the first of the previous pair: for i = 1 the
            // triangles are 0, 2, 1 and 1, 2, 3.
            int a = 2 * i - 2;
            bridge.t.insert(bridge.t.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }
    for (Mesh* m : {&ground, &bridge}) m->object->AddComponent<MeshCollider>()->SetMesh(m->v, m->t);

    // The nearest crossing of each mesh, two-sided, by plain triangle maths.
    auto nearestOf = [](const Mesh& m, const Vector3& from, const Vector3& dir, float length) {
        float best = -1;
        for (size_t k = 0; k + 2 < m.t.size(); k += 3) {
            Vector3 p0 = m.v[size_t(m.t[k])] + m.offset, e1 = m.v[size_t(m.t[k + 1])] + m.offset - p0,
                    e2 = m.v[size_t(m.t[k + 2])] + m.offset - p0;
            Vector3 p = Vector3::Cross(dir, e2);
            float det = Vector3::Dot(e1, p);
            // A det near zero means that the ray runs along the triangle's plane, or that the
            // triangle has no area; dividing by it would give nonsense.
            if (std::fabs(det) < 1e-9f) continue;
            Vector3 s = from - p0;
            float u = Vector3::Dot(s, p) / det;
            Vector3 q = Vector3::Cross(s, e1);
            float w = Vector3::Dot(dir, q) / det, d = Vector3::Dot(e2, q) / det;
            // u and w are the weights of two corners: negative, or more than 1 together, puts the
            // crossing outside the triangle. The limits on d drop crossings behind the origin or
            // past the end.
            if (u < 0 || w < 0 || u + w > 1 || d < 0 || d > length) continue;
            if (best < 0 || d < best) best = d;
        }
        return best;
    };
    uint32_t seed = 777;
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    // Counts which mesh was nearest, so that the test cannot pass on rays that all miss.
    int bridgeHits = 0, groundHits = 0;
    auto check = [&](int rays, const Vector3& centre) {
        for (int i = 0; i < rays; ++i) {
            Vector3 from{centre.x + next(-12, 12), 0, centre.z + next(-12, 12)};
            // Odd rays start between 4 and 9 m, above or below the bridge deck; even ones start
            // from 0.5 m under the ground's surface to 3 m over it.
            from.y = i % 2 ? next(4, 9) : height(from.x, from.z) + next(-0.5f, 3);  // about the bridge or the ground
            Vector3 dir{0, -1, 0};
            float length = next(0.3f, 4);
            // The remainder by 5 picks the direction: 1 slants, 2 goes straight up, and the others
            // keep straight down.
            if (i % 5 == 1) dir = Vector3{next(-1, 1), next(-0.4f, 0.1f), next(-1, 1)}.Normalized();
            if (i % 5 == 2) dir = Vector3{0, 1, 0};
            if (i % 10 == 3) length = 400;                                           // across everything
            if (i % 10 == 7) from = {next(-300, 300), next(-30, 30), i % 20 == 7 ? 200.0f : -200.0f};  // from outside
            SCOPED_TRACE(::testing::Message() << "ray " << i << " from " << from.x << "," << from.y << "," << from.z
                                              << " dir " << dir.x << "," << dir.y << "," << dir.z << " length " << length);
            std::vector<std::pair<float, std::string>> want;
            // At most one entry per mesh: RaycastAll must report a collider once, at its nearest
            // crossing, however many of its triangles the ray meets.
            for (const Mesh* m : {&ground, &bridge})
                if (float d = nearestOf(*m, from, dir, length); d >= 0) want.push_back({d, m->object->Name()});
            std::sort(want.begin(), want.end());
            auto hits = Physics::RaycastAll(from, dir, length, Physics::AllLayers);
            ASSERT_EQ(hits.size(), want.size());
            for (size_t k = 0; k < hits.size(); ++k) {
                EXPECT_EQ(hits[k].object->Name(), want[k].second);
                EXPECT_NEAR(hits[k].distance, want[k].first, 2e-3f);
            }
            RaycastHit nearest;
            ASSERT_EQ(Physics::Raycast(from, dir, nearest, length, Physics::AllLayers), !want.empty());
            if (want.empty()) continue;
            EXPECT_EQ(nearest.object->Name(), want.front().second);
            (want.front().second == "bridge" ? bridgeHits : groundHits)++;
        }
    };
    for (float s : {-90.0f, -30.0f, 0.0f, 45.0f, 90.0f}) check(60, {s, 0, s});     // along the bridge
    // About 85 m to either side of the diagonal, inside the bridge's bounding box but nowhere near
    // its triangles.
    for (float s : {-60.0f, 60.0f}) check(60, {s, 0, -s});                          // far from it
    // nearestOf adds this offset to the vertices, so it must equal the position given to the
    // object on the next line.
    bridge.offset = {30, -1, 0};
    bridge.object->transform.SetPosition(bridge.offset);
    Steps(1);
    // The bridge's middle line is now x = z + 30, hence the shifted centres.
    for (float s : {-60.0f, 10.0f, 70.0f}) check(60, {s + 30, 0, s});  // where it is now
    // Here x - z is at most 24, while the moved bridge begins at 30 - 4.2 = 25.8, so a vertical
    // ray from this window must not find it any more.
    check(60, {0, 0, 0});                                              // and where it was
    EXPECT_GT(bridgeHits, 30);
    EXPECT_GT(groundHits, 150);
}

// A track-wide mesh given new triangles is met where they lie now, not where the old ones were.
TEST_F(QueryTest, ARebuiltTrackWideMeshIsMetWhereItsNewTrianglesLie) {
    // Builds 31 pairs of vertices joined into 30 quads, with indices from 0; a second strip
    // appended to the same mesh must have its indices raised by the first one's vertex count, 62.
    auto strip = [](float z) {  // 300 m along x, 4 m wide, at height 0
        std::vector<Vector3> v;
        std::vector<int> t;
        for (int i = 0; i <= 30; ++i) {
            v.push_back({i * 10 - 150.0f, 0, z - 2});
            v.push_back({i * 10 - 150.0f, 0, z + 2});
            if (i > 0) t.insert(t.end(), {2 * i - 2, 2 * i, 2 * i - 1, 2 * i - 1, 2 * i, 2 * i + 1});
        }
        return std::pair{v, t};
    };
    SceneObject* o = world.CreateObject("strip");
    auto* mesh = o->AddComponent<MeshCollider>();
    world.CreateObject("corner")->AddComponent<BoxCollider>()->size = {1, 1, 1};  // the mesh's box spans many cells
    o->transform.SetPosition({0, 0, 0});
    auto [v0, t0] = strip(-100);
    // A second strip in the same mesh makes its box span the whole area from the start.
    auto [v1, t1] = strip(100);
    for (int& i : t1) i += int(v0.size());
    v0.insert(v0.end(), v1.begin(), v1.end());
    t0.insert(t0.end(), t1.begin(), t1.end());
    mesh->SetMesh(v0, t0);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({20, 1, -100}, {0, -1, 0}, hit, 2));
    // z = 0 is inside the mesh's bounding box but in the gap between the strips, so the box alone
    // must not count as a hit.
    EXPECT_FALSE(Physics::Raycast({20, 1, 0}, {0, -1, 0}, hit, 2));
    for (int round = 0; round < 3; ++round) {  // the same size of mesh again: its memory may well be reused
        auto [a, ta] = strip(-100);
        // The second strip lies at z = 0, 100 and 0 in the three rounds. The casts at both places
        // must swap their answers each time, which old triangle data would get wrong.
        auto [b, tb] = strip(round % 2 ? 100 : 0);
        for (int& i : tb) i += int(a.size());
        a.insert(a.end(), b.begin(), b.end());
        ta.insert(ta.end(), tb.begin(), tb.end());
        mesh->SetMesh(a, ta);
        Steps(1);
        SCOPED_TRACE(round);
        EXPECT_EQ(Physics::Raycast({20, 1, 0}, {0, -1, 0}, hit, 2), round % 2 == 0);
        EXPECT_EQ(Physics::Raycast({20, 1, 100}, {0, -1, 0}, hit, 2), round % 2 == 1);
    }
}

TEST_F(QueryTest, RaysFindTheChildColliderOfABodyAndItsBody) {
    SceneObject* root = world.CreateObject("bike");
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    rb->useGravity = false;
    // The body's object has no collider; seat and tank are child objects whose colliders join the
    // body above them.
    SceneObject* seat = world.CreateObject("seat", &root->transform);
    seat->transform.SetLocalPosition({0, 0, 3});
    seat->AddComponent<BoxCollider>();
    SceneObject* tank = world.CreateObject("tank", &root->transform);
    tank->transform.SetLocalPosition({0, 0, 6});
    tank->SetLayer(4);
    tank->AddComponent<BoxCollider>();
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->Name(), "seat");
    EXPECT_EQ(hit.rigidbody.Get(), rb);
    // The mask holds layer 4 alone, so the nearer seat is passed over although it belongs to the
    // same body as the tank.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 4));
    EXPECT_EQ(hit.object->Name(), "tank") << "layers count per child collider";
}

TEST_F(QueryTest, RaycastOutsideAHierarchyFindsWhatRaycastAllFindsFirstOutsideIt) {
    // A rider's bike along the ray (a body with two child parts, one added after the body was
    // built), another bike behind it, then a wall.
    SceneObject* own = world.CreateObject("own");
    own->AddComponent<Rigidbody>()->useGravity = false;
    own->AddComponent<BoxCollider>();
    SceneObject* part = world.CreateObject("part", &own->transform);
    part->transform.SetLocalPosition({0, 0, 2});
    part->AddComponent<BoxCollider>();
    SceneObject* other = world.CreateObject("other");
    other->transform.SetPosition({0, 0, 6});
    other->AddComponent<Rigidbody>()->useGravity = false;
    SceneObject* otherPart = world.CreateObject("otherPart", &other->transform);
    otherPart->AddComponent<BoxCollider>();
    SceneObject* wall = world.CreateObject("wall");
    wall->transform.SetPosition({0, 0, 12});
    wall->AddComponent<BoxCollider>()->size = {4, 4, 1};
    // This step builds the body with its first two colliders; the sensor is added afterwards so
    // that a part joining an existing body is covered too.
    Steps(1);
    SceneObject* sensor = world.CreateObject("sensor", &own->transform);
    sensor->transform.SetLocalPosition({0, 0, 4});
    sensor->AddComponent<BoxCollider>();
    Steps(1);

    // Reference answer: the first hit of the ordered list that lies outside the skipped hierarchy,
    // or an empty RaycastHit. IsChildOf must count the skipped transform itself, or the collider
    // on own would be returned.
    auto firstOutside = [](const Transform& skipped, Vector3 from, float length) {
        for (const RaycastHit& h : Physics::RaycastAll(from, {0, 0, 1}, length))
            if (!h.object->transform.IsChildOf(skipped)) return h;
        return RaycastHit{};
    };
    // Skipping goes by transform and not by body: with part skipped, sensor is still found
    // although both belong to own's body. The last row's ray ends at z = 3, short of the other
    // bike at 6.
    struct Case {
        const char* what;
        const Transform* skipped;
        Vector3 from;
        float length;
        const char* want;  // nullptr: no hit
    } cases[] = {
        {"past its own body, part and sensor", &own->transform, {0, 0, -2}, 50, "otherPart"},
        {"a skipped part keeps the rest of its body", &part->transform, {0, 0, 1}, 50, "sensor"},
        {"the other bike skipped", &other->transform, {0, 0, 5}, 50, "wall"},
        {"short of anything outside", &own->transform, {0, 0, -2}, 5, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::RaycastOutside(*c.skipped, c.from, {0, 0, 1}, hit, c.length);
        RaycastHit want = firstOutside(*c.skipped, c.from, c.length);
        ASSERT_EQ(found, c.want != nullptr) << c.what;
        ASSERT_EQ(want.object.Get() != nullptr, found) << c.what;
        if (!found) continue;
        EXPECT_EQ(hit.object->Name(), c.want) << c.what;
        EXPECT_EQ(hit.object.Get(), want.object.Get()) << c.what;
        // Compared exactly, without a tolerance: both queries must give the very same numbers for
        // the same surface.
        EXPECT_EQ(hit.distance, want.distance) << c.what;
        EXPECT_EQ(hit.point, want.point) << c.what;
    }

    // Ground only: bodies are passed over too, and so is a static hierarchy that is skipped.
    SceneObject* pole = world.CreateObject("pole");
    pole->transform.SetPosition({0, 0, 9});
    pole->AddComponent<BoxCollider>();
    SceneObject* flag = world.CreateObject("flag", &pole->transform);
    flag->transform.SetLocalPosition({0, 0, 1});
    flag->AddComponent<BoxCollider>();
    Steps(1);
    // As firstOutside, but it also passes over hits that have a rigidbody, which leaves static
    // colliders.
    auto firstGround = [](const Transform& skipped, Vector3 from, float length) {
        for (const RaycastHit& h : Physics::RaycastAll(from, {0, 0, 1}, length))
            if (!h.object->transform.IsChildOf(skipped) && !h.rigidbody) return h;
        return RaycastHit{};
    };
    // Skipping pole also skips its child flag, so the wall is next. In the last row the ray ends
    // at z = 7: it reaches the other bike, but that is a body, and the pole at 9 is too far.
    const Case ground[] = {
        {"past its own body and the other bike", &own->transform, {0, 0, -2}, 50, "pole"},
        {"past the other bike from inside its reach", &other->transform, {0, 0, 5}, 50, "pole"},
        {"a skipped static hierarchy", &pole->transform, {0, 0, -2}, 50, "wall"},
        {"short of the ground", &own->transform, {0, 0, -2}, 9, nullptr},
    };
    for (const Case& c : ground) {
        RaycastHit hit;
        bool found = Physics::RaycastStatic(*c.skipped, c.from, {0, 0, 1}, hit, c.length);
        RaycastHit want = firstGround(*c.skipped, c.from, c.length);
        ASSERT_EQ(found, c.want != nullptr) << c.what;
        ASSERT_EQ(want.object.Get() != nullptr, found) << c.what;
        if (!found) continue;
        EXPECT_EQ(hit.object->Name(), c.want) << c.what;
        EXPECT_EQ(hit.distance, want.distance) << c.what;
        EXPECT_EQ(hit.point, want.point) << c.what;
    }
}

TEST_F(QueryTest, SphereCastAndOverlapSphereFindNearbyColliders) {
    MakeWalls(world);
    RaycastHit hit;
    // The centre line at x = 3 passes beside the walls, which end at x = 2, but a radius of 1.5
    // reaches in to x = 1.5. Triggers are ignored, or the one at z = 2 would be met first.
    ASSERT_TRUE(Physics::SphereCast({3, 0, -5}, 1.5f, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.object->Name(), "road") << "the sphere's edge clips the wall's side";
    auto near = Physics::OverlapSphere({0, 0, 6}, 1.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->Object().Name(), "road");
    // This sphere spans z = 6.6 to 8.6, in the gap between the road's back face at 5.5 and the
    // water's front face at 9.5.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 7.6f}, 1.0f).empty());
}

TEST_F(QueryTest, MeshAndTerrainCollidersCarryBodiesAndReportTheirSurface) {
    SceneObject* road = world.CreateObject("road");
    road->AddComponent<MeshCollider>()->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    SceneObject* hill = world.CreateObject("hill");
    hill->transform.SetPosition({20, 0, 0});
    auto* terrain = hill->AddComponent<TerrainCollider>();
    TerrainData& d = terrain->terrainData;
    d.heightmapResolution = 3;
    d.size = {10, 4, 10};
    // Heights are fractions of size.y, in rows of three along x: the rows at z = 0, 5 and 10 are
    // 0, 2 and 4 m high. At z = 7.5 the surface is halfway between 2 and 4, which gives the 3 m
    // expected below.
    d.heights = {0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1};  // rises along +z
    d.alphamapResolution = 2;
    d.alphamapLayers = 2;
    // Two weights per cell, cells along x, then rows along z. The point at x = 21, z = 8 is 1 and
    // 8 m into the terrain and falls in the third cell, 0.25 and 0.75, taken without blending, so
    // layer 1 dominates.
    d.alphamaps = {1, 0, 1, 0, 0.25f, 0.75f, 0, 1};
    Rigidbody* box = Box("box", {0, 2, 0});
    Steps(100);
    EXPECT_NEAR(box->Position().y, 0.5f, 0.03f) << "rests on the mesh";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({22, 10, 7.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object->Name(), "hill");
    EXPECT_NEAR(hit.point.y, terrain->SampleHeight({22, 0, 7.5f}), 0.02f);
    EXPECT_NEAR(terrain->SampleHeight({22, 0, 7.5f}), 3.0f, 1e-4f);
    std::vector<float> w = terrain->GetLayerWeights({21, 0, 8});
    ASSERT_EQ(w.size(), 2u);
    EXPECT_FLOAT_EQ(w[0], 0.25f);
    EXPECT_EQ(terrain->DominantLayer({21, 0, 8}), 1);
    EXPECT_EQ(terrain->DominantLayer({21, 0, 1}), 0);
}

TEST_F(QueryTest, BrokenMeshDataIsLoggedAndLeftOut) {
    // Must exist before the mesh is set, so that the message is caught whenever it is written.
    LogCapture log;
    SceneObject* o = world.CreateObject("bad");
    // Seven indices for three vertices: 0, 1, 2 is good, 0, 1, 7 names a vertex that does not
    // exist, and the last 1 starts a triangle that never ends.
    o->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7, 1});
    Steps(1);
    EXPECT_TRUE(log.ContainsExactly(
        "MeshCollider on \"bad\": 1 triangle(s) with indices outside the 3 vertices and a trailing partial triangle were left out"));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0}, hit)) << "the good triangle stays";
}

}  // namespace
}  // namespace rl::test
