#include <gtest/gtest.h>

#include "game/ai/SlideRiding.h"

namespace Pelotan {
namespace {

SlideRiding::Reading At(float speed, float travelAngle, float lineOffset, float wanted = 55, float heading = 0) {
    SlideRiding::Reading r;
    r.speed = speed;
    r.wanted = wanted;
    r.travelAngle = travelAngle;
    r.lineOffset = lineOffset;
    r.heading = heading;
    r.dt = 1 / 60.0f;
    return r;
}

// One step: the path's throttle and steering in, what the drift rider does out.
std::pair<float, float> Step(SlideRiding& s, const SlideRiding::Reading& r, float throttle, float steer) {
    s.Ride(r, throttle, steer);
    return {throttle, steer};
}

TEST(SlideRiding, AimsOutsideTheBendAheadAndWeavesOnAStraight) {
    EXPECT_FLOAT_EQ(SlideRiding::AimOffset(1, 0, 0), -SlideRiding::kLine) << "a right-hander is entered from the left";
    EXPECT_FLOAT_EQ(SlideRiding::AimOffset(-1, 0, 0), SlideRiding::kLine);
    EXPECT_NEAR(SlideRiding::AimOffset(0, SlideRiding::kWeavePeriod / 4, 0), SlideRiding::kLine, 1e-4f);
    EXPECT_NEAR(SlideRiding::AimOffset(0, SlideRiding::kWeavePeriod * 3 / 4, 0), -SlideRiding::kLine, 1e-4f);
}

TEST(SlideRiding, NeverBrakesASlidingBikeAndKeepsTheGasOpenThroughABend) {
    const struct {
        const char* what;
        SlideRiding::Reading r;
        float steer;
        float throttle;
    } cases[] = {
        {"sideways, path wants the brake", At(50, 12, 0), 0, 1},
        {"in a bend at the wanted speed", At(50, 0, -3), 0.2f, 1},
        {"in a bend far too fast: brakes", At(80, 0, 0, 55), 0.2f, -1},
        {"straight and slow: the path's own", At(30, 0, 0), 0, -1},
    };
    for (const auto& c : cases) {
        SlideRiding s;
        EXPECT_FLOAT_EQ(Step(s, c.r, -1, c.steer).first, c.throttle) << c.what;
    }
}

TEST(SlideRiding, AFlickHoldsItsBarUntilTheTailIsOutThenHoldsTheSlideAndLetsGo) {
    SlideRiding s;
    // 4 m left of the line on a straight: a flick to the right, held while the path says left.
    auto [gas, bar] = Step(s, At(50, 0, -4), 0.2f, -0.05f);
    EXPECT_GE(bar, SlideRiding::kKickMin);
    EXPECT_LE(bar, SlideRiding::kKickMax);
    EXPECT_GT(Step(s, At(50, 3, -3.8f), 0.2f, -0.5f).second, 0) << "the kick is held against the path";
    // The tail is out: the bar stays turned into the slide even where the path asks for opposite lock.
    std::tie(gas, bar) = Step(s, At(55, 15, -3), -1, -1);
    EXPECT_EQ(gas, 1);
    EXPECT_FLOAT_EQ(bar, SlideRiding::kHoldMin);
    int steps = 0;
    while (gas > 0 && steps < 60) {
        std::tie(gas, bar) = Step(s, At(55, 15, -2), 0.5f, -0.1f);
        ++steps;
    }
    EXPECT_NEAR(steps / 60.0f, SlideRiding::kHoldTime, 2 / 60.0f) << "held its time, then let go";
    // Letting go: off the gas (never braking) for the recovery, the path's steering back.
    for (int k = 0; k < 50; ++k) {
        std::tie(gas, bar) = Step(s, At(50, k < 20 ? 8.0f : 1.0f, 0), 0.5f, -0.4f);
        EXPECT_EQ(gas, 0) << k;
        EXPECT_FLOAT_EQ(bar, -0.4f) << k;
    }
}

// A bike pointing across the road faster than the lean can turn back within its width: the kick ends
// there, and a held slide is let go at once, whatever time it had left.
TEST(SlideRiding, GivesUpAKickOrASlideOncePointingTooFarAcrossTheRoad) {
    // 50 km/h is 13.9 m/s: 14.6 degrees off the route is 3.5 m/s across.
    const float tooFar = 17, fine = 10;
    {
        SlideRiding s;
        const float bar = Step(s, At(50, 0, -4), 0.2f, -0.05f).second;
        ASSERT_GT(bar, 0) << "a flick to the right";
        EXPECT_GT(Step(s, At(50, 3, -3.8f, 55, fine), 0.2f, -0.5f).second, 0) << "held while it points a little right";
        EXPECT_FLOAT_EQ(Step(s, At(50, 3, -3.6f, 55, tooFar), 0.2f, -0.5f).second, -0.5f) << "then the path's bar back";
    }
    {
        SlideRiding s;
        Step(s, At(50, 0, -4), 0.2f, -0.05f);
        auto [gas, bar] = Step(s, At(55, 15, -3, 55, fine), -1, -1);
        ASSERT_EQ(gas, 1) << "the slide is held";
        std::tie(gas, bar) = Step(s, At(55, 15, -2, 55, -tooFar), 0.5f, -0.1f);
        EXPECT_FLOAT_EQ(bar, -0.1f) << "pointing far to the left: let go, the path steers";
        EXPECT_EQ(Step(s, At(50, 8, 0), 0.5f, -0.4f).first, 0) << "and off the gas";
    }
}

}  // namespace
}  // namespace Pelotan
