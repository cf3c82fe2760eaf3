#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"
#include "game/ai/BendSpeedPlan.h"
#include "game/race/WaypointCircuit.h"

using namespace Pelotan;

namespace {

// A stadium loop with nodes every ~5 m: a 200 m straight from x = 0 to 200 at z = 0, a half circle
// of radius 50 round to z = 100, the straight back and the other half circle. Route distance 0 is
// the start of the first straight, so the first bend begins at 200 m and ends at 200 + 50π.
struct Stadium {
    static constexpr float kStraight = 200, kRadius = 50;
    rl::World world;
    WaypointCircuit* circuit = nullptr;
    Stadium() {
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        world.MakeCurrent();
        rl::SceneObject* path = world.CreateObject("pathContainer");
        circuit = path->AddComponent<WaypointCircuit>();
        auto node = [&](float x, float z) {
            rl::SceneObject* o = world.CreateObject("node", &path->transform);
            o->transform.SetPosition({x, 0, z});
            circuit->waypointList.items.emplace_back(o);
        };
        const int arc = 32;
        for (float x = 0; x < kStraight; x += 5) node(x, 0);
        for (int i = 0; i < arc; ++i) {
            const double a = std::numbers::pi * i / arc;
            node(kStraight + kRadius * float(std::sin(a)), kRadius * float(1 - std::cos(a)));
        }
        for (float x = kStraight; x > 0; x -= 5) node(x, 2 * kRadius);
        for (int i = 0; i < arc; ++i) {
            const double a = std::numbers::pi * i / arc;
            node(-kRadius * float(std::sin(a)), kRadius * float(1 + std::cos(a)));
        }
        circuit->CachePositionsAndDistances();
        circuit->numPoints = int(circuit->waypointList.items.size());
    }
};

}  // namespace

TEST(BendSpeedPlan, BendsSetTheirSpeedAndTheStraightBeforeThemIsBrakedDownInTime) {
    Stadium s;
    BendSpeedPlan plan;
    plan.Build(*s.circuit);
    ASSERT_FALSE(plan.Empty());
    const float bendStart = Stadium::kStraight, bendMiddle = bendStart + 25 * std::numbers::pi_v<float>;
    EXPECT_NEAR(plan.Length(), 2 * Stadium::kStraight + 2 * std::numbers::pi_v<float> * Stadium::kRadius, 2);
    EXPECT_LT(plan.CurvatureAt(100), 1e-3f) << "mid straight";
    EXPECT_NEAR(plan.CurvatureAt(bendMiddle), 1 / Stadium::kRadius, 0.002f);
    EXPECT_NEAR(plan.CurvatureAt(bendMiddle + plan.Length()), plan.CurvatureAt(bendMiddle), 1e-6f) << "wraps";
    // Any distance, on any lap or before the start, reads the sample its place in the lap falls on.
    const float L = plan.Length();
    for (float d : {0.0f, 1.99f, L - 0.001f, L, L + 0.5f, 2 * L - 0.01f, 2 * L, 2 * L + 201, 3.5f * L, -0.25f, -L - 3, 5000.0f}) {
        float lap = std::fmod(d, L);
        if (lap < 0) lap += L;
        EXPECT_EQ(plan.CurvatureAt(d), plan.CurvatureAt(lap)) << d;
    }

    const float grip = 4, brake = 6;
    const float corner = std::sqrt(grip * Stadium::kRadius);
    EXPECT_NEAR(plan.SpeedAt(bendMiddle, grip, brake, 300), corner, 0.3f);
    // Braking from d before the bend: v² = corner² + 2·brake·d, where the bend's full curvature is
    // seen from half a measuring window after its start (and some of it from half a window before).
    const float w = BendSpeedPlan::kHalfWindow;
    for (float before : {20.0f, 60.0f, 120.0f}) {
        const float v = plan.SpeedAt(bendStart - before, grip, brake, 300);
        EXPECT_LE(v, std::sqrt(corner * corner + 2 * brake * (before + w)) + 0.1f) << before << " m before the bend";
        EXPECT_GE(v, std::sqrt(corner * corner + 2 * brake * (before - w))) << before << " m before the bend";
        EXPECT_LT(v, plan.SpeedAt(bendStart - before - 20, grip, brake, 300)) << "further out is faster";
    }
    // No bend within reach: no limit.
    EXPECT_FALSE(std::isfinite(plan.SpeedAt(20, grip, brake, 100))) << "the next bend is 180 m away";
    EXPECT_FALSE(std::isfinite(plan.SpeedAt(20, 0, brake, 100))) << "no grip given: no plan";
}

TEST(BendSpeedPlan, StoppingTheLookAheadEarlyGivesWhatTheFullLookAheadGives) {
    // The look-ahead stops once braking room alone exceeds the best bound found: the answer must be
    // the very float the whole reach gives, at every place, for any grip, brake and reach.
    Stadium s;
    BendSpeedPlan plan;
    plan.Build(*s.circuit);
    auto full = [&](float distance, float grip, float brake, float reach) {
        float best = INFINITY;
        for (float ahead = 0; ahead <= reach; ahead += BendSpeedPlan::kSpacing) {
            const float k = plan.CurvatureAt(distance + ahead);
            if (k < 1e-5f) continue;
            best = std::min(best, grip / k + 2 * brake * ahead);
        }
        return std::sqrt(best);
    };
    const struct { float grip, brake, reach; } cases[] = {{4, 6, 300}, {9.5f, 0.3f, 600}, {2, 25, 20}, {4, 0, 300}, {7, 6, 0}};
    for (const auto& c : cases)
        for (float d = -40; d < 2 * plan.Length(); d += 3.7f) {
            const float want = full(d, c.grip, c.brake, c.reach), got = plan.SpeedAt(d, c.grip, c.brake, c.reach);
            if (std::isinf(want)) EXPECT_TRUE(std::isinf(got)) << d;
            else EXPECT_EQ(got, want) << "at " << d << " grip " << c.grip << " brake " << c.brake << " reach " << c.reach;
        }
}
