/*
 * Checks the arithmetic behind the wheels without a world or any steps: the grip curve over slip,
 * and the split of a body's mass over its wheels.
 */
#include <gtest/gtest.h>

#include "engine/physics/SprungMass.h"
#include "engine/physics/WheelFrictionCurve.h"

namespace rl {
namespace {

// The forward curve peaks at 1 for slip 0.4, falls to 0.5 at 0.8 and stays there. Slip -0.2 gives
// the same 0.75 as 0.2, so the sign does not count.
TEST(WheelFrictionCurveTest, DefaultCurvesPassThroughTheirTestPoints) {
    struct Point {
        WheelFrictionCurve curve;
        float slip, value;
    } points[] = {
        {WheelFrictionCurve::ForwardDefault(), 0, 0},      {WheelFrictionCurve::ForwardDefault(), 0.2f, 0.75f},
        {WheelFrictionCurve::ForwardDefault(), 0.4f, 1},   {WheelFrictionCurve::ForwardDefault(), 0.6f, 0.75f},
        {WheelFrictionCurve::ForwardDefault(), 0.8f, 0.5f}, {WheelFrictionCurve::ForwardDefault(), 1.0f, 0.5f},
        {WheelFrictionCurve::ForwardDefault(), -0.2f, 0.75f}, {WheelFrictionCurve::SidewaysDefault(), 0.35f, 0.875f},
        {WheelFrictionCurve::SidewaysDefault(), 3.0f, 0.75f},
    };
    for (auto& p : points) EXPECT_NEAR(p.curve.Evaluate(p.slip), p.value, 1e-6f) << "slip " << p.slip;
}

// Shares balance about the centre: with wheels at z = ±1 and the centre at 0.5, 75 - 25 = 100 ·
// 0.5. A centre at z = 2 would need 150 and -50; the negative share becomes 0 and the sum stays
// 100.
TEST(SprungMassTest, SharesSumToTheMassAndBalanceAboutTheCentre) {
    struct Case {
        const char* what;
        std::vector<Vector3> wheels;
        Vector3 com;
        std::vector<float> expected;
    } cases[] = {
        {"one wheel carries all", {{0, 0, 0}}, {0, 1, 0}, {100}},
        {"two wheels, centre nearer the front", {{0, 0, 1}, {0, 0, -1}}, {0, -0.5f, 0.5f}, {75, 25}},
        {"two wheels, centre ahead of the front", {{0, 0, 1}, {0, 0, -1}}, {0, 0, 2}, {100, 0}},
        {"four wheels around the centre", {{1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}}, {0, 0, 0}, {25, 25, 25, 25}},
        {"four wheels, centre forward", {{1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}}, {0, 0, 0.5f}, {37.5f, 37.5f, 12.5f, 12.5f}},
    };
    for (auto& c : cases) {
        std::vector<float> got = SplitSprungMass(c.wheels, c.com, 100);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-3f) << c.what << " wheel " << i;
    }
}

}  // namespace
}  // namespace rl
