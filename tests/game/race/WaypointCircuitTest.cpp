/*
 * Checks the closed curve that a circuit lays through its route nodes. Nodes become cached points
 * and running distances; a sample wraps its distance into one lap, searches the cache for the
 * segment and blends four points along it. The tests read p1n, p2n and i after a sample to see
 * which segment it chose and how far along it lay. The last test checks the order in which child
 * objects become nodes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.h"
#include "game/race/TransformNameComparer.h"
#include "game/race/WaypointCircuit.h"
#include "tests/game/race/RouteFixture.h"
#include "tests/support/LogCapture.h"

using namespace Pelotan;
using rl::Vector3;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Right triangle with sides 30, 40 and 50.
const std::vector<Vector3> kTriangle = {{0, 0, 0}, {30, 0, 0}, {0, 0, 40}};

}  // namespace

TEST(WaypointCircuit, TriangleCachesPerimeterAndPassesThroughEveryNode) {
    rl::World w;
    WaypointCircuit* c = test::MakeCircuit(w, kTriangle);
    EXPECT_EQ(c->numPoints, 3);
    ASSERT_EQ(c->distances.size(), 4u);
    // Each entry adds one side: 30, then 50, then the closing 40 back to the first node. That
    // closing entry is the lap length and makes the cache one longer than the node list.
    EXPECT_FLOAT_EQ(c->distances[0], 0);
    EXPECT_FLOAT_EQ(c->distances[1], 30);
    EXPECT_FLOAT_EQ(c->distances[2], 80);
    EXPECT_FLOAT_EQ(c->distances[3], 120);
    ASSERT_EQ(c->points.size(), 4u);
    EXPECT_EQ(c->points[3], kTriangle[0]);

    EXPECT_EQ(c->Length, 0) << "filled by the first sample";
    ExpectNear(c->GetRoutePosition(0), kTriangle[0]);
    EXPECT_FLOAT_EQ(c->Length, 120);
    ExpectNear(c->GetRoutePosition(30), kTriangle[1]);
    ExpectNear(c->GetRoutePosition(80), kTriangle[2]);
}

TEST(WaypointCircuit, SamplingWrapsIntoOneLap) {
    rl::World w;
    WaypointCircuit* c = test::MakeCircuit(w, kTriangle);
    // The lap is 120, so -1 becomes 119, 295 loses two laps and becomes 55, and -110 becomes 10.
    struct Case {
        float dist, sameAs;
    } cases[] = {{120, 0}, {-1, 119}, {240 + 55, 55}, {-120 + 10, 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dist);
        ExpectNear(c->GetRoutePosition(k.dist), c->GetRoutePosition(k.sameAs));
    }
    // At dist 0 the search stops at index 0 with the last node as the previous one.
    c->GetRoutePosition(0);
    // The closing segment from node 2 to node 0, at its very end, is the same place as the start
    // of the lap.
    EXPECT_EQ(c->p1n, 2);
    EXPECT_EQ(c->p2n, 0);
    EXPECT_FLOAT_EQ(c->i, 1);
}

TEST(WaypointCircuit, CurveIsContinuousAcrossNodesAndTheSeam) {
    rl::World w;
    WaypointCircuit* c = test::MakeCircuit(w, kTriangle);
    Vector3 prev = c->GetRoutePosition(-2);
    // Running from -2 to 122 crosses the seam at both ends. Steps of 0.25 may move the point by
    // less than 1, which leaves room for the curve being longer than its chord.
    for (float d = -2; d <= 122; d += 0.25f) {
        Vector3 p = c->GetRoutePosition(d);
        EXPECT_LT(Vector3::Distance(p, prev), 1.0f) << "jump at " << d;
        prev = p;
    }
    // Off the straight line between nodes: the curve bends through the corners.
    Vector3 mid = c->GetRoutePosition(15);
    // Nodes 0 and 1 both have z 0, so any z here comes from node 2, the neighbour on both sides:
    // -(40 + 40) / 16 = -5.
    EXPECT_GT(std::abs(mid.z), 0.1f);
}

TEST(WaypointCircuit, SegmentFoundIsTheFirstNodeNotBehindTheDistance) {
    // A repeated node makes a zero-length segment; the segment chosen is the first node at or past
    // the distance, also on the nodes themselves and for distances in hand-written (unordered) lists.
    struct Case {
        float dist;
        int p1n, p2n;
        float i;
    };
    rl::World w;
    WaypointCircuit* c = test::MakeCircuit(w, {{0, 0, 0}, {30, 0, 0}, {30, 0, 0}, {30, 0, 40}});  // 0 30 30 70, lap 120
    // At 30 the search stops at node 1, so the zero-length segment from 1 to 2 is not chosen and
    // its length never divides. At 100 no node is far enough, which leaves the closing segment:
    // (100 - 70) / 50 = 0.6.
    const Case ordered[] = {{0, 3, 0, 1}, {0.5f, 0, 1, 0.5f / 30}, {30, 0, 1, 1}, {30.01f, 2, 3, 0.01f / 40}, {70, 2, 3, 1}, {100, 3, 0, 0.6f}};
    for (const Case& k : ordered) {
        SCOPED_TRACE(k.dist);
        c->GetRoutePosition(k.dist);
        EXPECT_EQ(c->p1n, k.p1n);
        EXPECT_EQ(c->p2n, k.p2n);
        EXPECT_NEAR(c->i, k.i, 1e-5f);
    }
    WaypointCircuit* hand = test::MakeCircuit(w, kTriangle, "Hand");
    hand->distances = {0, 90, 40, 120};  // not rising: the first entry not below wins
    // For 50 the entry 90 wins although 40 follows it. For 95 no node's entry is large enough, so
    // the closing segment runs from 40 to 120 and gives (95 - 40) / 80.
    const Case unordered[] = {{10, 0, 1, 10.0f / 90}, {50, 0, 1, 50.0f / 90}, {95, 2, 0, 55.0f / 80}};
    for (const Case& k : unordered) {
        SCOPED_TRACE(k.dist);
        hand->GetRoutePosition(k.dist);
        EXPECT_EQ(hand->p1n, k.p1n);
        EXPECT_EQ(hand->p2n, k.p2n);
        EXPECT_NEAR(hand->i, k.i, 1e-5f);
    }
}

TEST(WaypointCircuit, RoutePointDirectionIsUnitAndAlongTravel) {
    rl::World w;
    WaypointCircuit* c = test::MakeCircuit(w, {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}});
    RoutePoint p = c->GetRoutePoint(50);
    EXPECT_NEAR(p.direction.Magnitude(), 1.0f, 1e-4f);
    EXPECT_GT(p.direction.x, 0.9f);
    // Uniform Catmull-Rom bows outwards between square corners: 0.5 * (-50 + 25) = -12.5.
    ExpectNear(p.position, {50, 0, -12.5f});
}

TEST(WaypointCircuit, CatmullRomEndsAtTheInnerPoints) {
    // The outer points only bend the curve. Ending exactly on the inner ones is what lets
    // neighbouring segments meet at their shared node.
    Vector3 p0{-1, 0, 0}, p1{0, 0, 0}, p2{1, 2, 0}, p3{2, 2, 5};
    ExpectNear(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 0), p1);
    ExpectNear(WaypointCircuit::CatmullRom(p0, p1, p2, p3, 1), p2);
}

TEST(WaypointCircuit, TooFewNodesIsReportedOnceAndNeverReadsPastTheCache) {
    rl::test::LogCapture log;
    rl::World w;
    WaypointCircuit* c = test::MakeCircuit(w, {{5, 0, 5}});
    EXPECT_TRUE(c->distances.empty());
    // The result is the zero vector, not the lone node's own position.
    EXPECT_EQ(c->GetRoutePosition(3), Vector3{});
    c->GetRoutePoint(7);
    EXPECT_EQ(log.Count("WaypointCircuit on 'Route' needs at least two route nodes"), 1u);
}

TEST(TransformNameComparer, OrdersNamesAsText) {
    // As text, 10 sorts before 2, so numbered nodes need leading zeros to keep their route order.
    // Letters sort without regard to case first, and the lower case one leads on a tie, unlike
    // plain byte order.
    struct Case {
        std::vector<std::string> in, sorted;
    } cases[] = {
        {{"2", "10", "1"}, {"1", "10", "2"}},
        {{"010", "002", "001"}, {"001", "002", "010"}},
        {{"b", "A", "a", "9", "B"}, {"9", "a", "A", "b", "B"}},
    };
    for (const Case& k : cases) {
        rl::World w;
        rl::SceneObject* route = w.CreateObject("Route");
        auto* circuit = route->AddComponent<WaypointCircuit>();
        for (auto& n : k.in) w.CreateObject(n, &route->transform);
        circuit->AddWaypointsFromChildren();
        std::vector<std::string> got;
        for (auto& r : circuit->Waypoints()) got.push_back(r->Name());
        EXPECT_EQ(got, k.sorted);
    }
}
