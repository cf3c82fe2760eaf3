/*
 * Pins down the numeric behaviour of Mathf: angles across the 360 seam, clamping and wrapping,
 * rounding of ties, and SmoothDamp in its scalar, angle and vector forms. SmoothDamp keeps its
 * speed in a variable the caller passes in and hands back at each step, so the tests either carry
 * it on or reset it between cases.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/math/Mathf.h"

using namespace rl;

namespace {

// One LerpAngle call: from a to b at t, with the text shown if it fails.
struct AngleCase {
    const char* what;
    float a, b, t, expected;
};

TEST(Mathf, AnglesAcrossTheSeam) {
    const AngleCase cases[] = {
        {"lerp 350->10 half way lands on 360, unwrapped", 350, 10, 0.5f, 360},
        {"lerp 10->350 half way lands on 0", 10, 350, 0.5f, 0},
        {"lerp clamps t", 350, 10, 2.0f, 370},
        {"lerp 0->270 goes the short way", 0, 270, 0.5f, -45},
    };
    // The result is a plus the short way round times t and is not wrapped: 350 + 20 x 0.5 = 360,
    // and 0 to 270 goes -90 x 0.5 = -45.
    for (auto& c : cases) EXPECT_FLOAT_EQ(Mathf::LerpAngle(c.a, c.b, c.t), c.expected) << c.what;

    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);   // exactly half a turn stays positive
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, -180), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(720, 5), 5);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // Within reach, the target comes back as it was given, 10 and not 370; a partial step stays
    // unwrapped near the start.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10, 350, 5), 5);
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3);
    EXPECT_FLOAT_EQ(Mathf::Clamp(-1.5f, 0.0f, 3.0f), 0);
    EXPECT_EQ(Mathf::Clamp(7, 1, 4), 4);
    // NaN passes through Clamp instead of turning into one of the limits.
    EXPECT_TRUE(std::isnan(Mathf::Clamp(NAN, 0.0f, 1.0f)));
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1);
    // A falling range works too: (3.5 - 4) / (2 - 4) = 0.25. An empty one gives 0 instead of
    // dividing by zero.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Repeat(370, 360), 10);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-10, 360), 350);
    EXPECT_FLOAT_EQ(Mathf::Repeat(5, 0), 0);  // no NaN for an empty range
    // The value runs up to 2 and back with a period of 4: 3 gives 4 - 3 = 1, and 5 is 1 into the
    // next round.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
    EXPECT_FLOAT_EQ(Mathf::Sign(-0.0f), 1);
    EXPECT_FLOAT_EQ(Mathf::Sign(-2), -1);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Mathf, RoundHalfToEvenOnTheStoredFloat) {
    struct Case {
        float v, expected;
    };
    // Adding 0.5 and taking the floor would fail here: in float, 0.49999997 + 0.5 rounds to 1, and
    // 8388609 has no room for a fraction, so the sum lands on 8388610.
    const Case cases[] = {
        {2.5f, 2},   {3.5f, 4},         {-2.5f, -2},       {0.5f, 0},         {1.5f, 2},        {-0.5f, 0},
        {-1.5f, -2}, {2.4999998f, 2},   {2.5000002f, 3},   {0.49999997f, 0},  {8388609.0f, 8388609.0f},
        {-3.7f, -4}, {1e20f, 1e20f},
    };
    for (auto& c : cases) EXPECT_EQ(Mathf::Round(c.v), c.expected) << c.v;
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(-3.5f), -4);
    // Values beyond int stop at its limits and NaN gives 0, since converting them directly is
    // undefined in C++.
    EXPECT_EQ(Mathf::RoundToInt(3e9f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-3e9f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(NAN), 0);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, SmoothDampDocumentedStep) {
    float v = 0;
    EXPECT_NEAR(Mathf::SmoothDamp(0, 10, v, 0.2f, 0.02f), 0.172634f, 1e-6f);
    EXPECT_NEAR(v, 16.3789f, 1e-4f);
    v = 0;
    // The speed cap limits the distance considered to 5 x 0.2 = 1, a tenth of the real 10, so both
    // position and velocity come out a tenth of the uncapped ones.
    EXPECT_NEAR(Mathf::SmoothDamp(0, 10, v, 0.2f, 0.02f, 5), 0.0172634f, 1e-7f);
    EXPECT_NEAR(v, 1.63789f, 1e-5f);
}

TEST(Mathf, SmoothDampSettlesWithoutOvershoot) {
    float x = 0, v = 0;
    for (int i = 0; i < 200; ++i) {
        x = Mathf::SmoothDamp(x, 10, v, 0.2f, 0.02f);
        ASSERT_LE(x, 10.0f) << "step " << i;
    }
    EXPECT_NEAR(x, 10, 1e-3f);
    // From above with a velocity that would carry it far past the target in one step: it stops there.
    x = 10;
    v = -1000;
    x = Mathf::SmoothDamp(x, 0, v, 0.5f, 0.1f);
    // Exact on purpose of the check: on passing the target the result is set to it and the
    // velocity to 0, so the next step does not swing back.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(v, 0);
    // Angles take the short way round: 350 -> 10 moves up, not down.
    float a = 350, av = 0;
    a = Mathf::SmoothDampAngle(a, 10, av, 0.2f, 0.02f);
    // The short way is 20 degrees, twice the scalar case's 10, so the step is 2 x 0.172634 =
    // 0.345268.
    EXPECT_NEAR(a, 350 + 0.345268f, 1e-4f);
    EXPECT_GT(av, 0);
}

TEST(Mathf, SmoothDampVectorMatchesTheScalarAlongItsDirection) {
    // Along one axis, and along a 3-4-5 diagonal (length 10), the vector form is the scalar one
    // scaled onto the direction; the speed cap limits the length of the change.
    const Vector3 dirs[] = {{1, 0, 0}, {0.6f, 0.8f, 0}, {0, -0.6f, 0.8f}};
    // Each direction has length 1. Capping each component by itself would bend the diagonals, as 6
    // and 8 would both be cut to 1; capping the length keeps the direction.
    for (const Vector3& d : dirs) {
        Vector3 v{};
        Vector3 out = Mathf::SmoothDamp(Vector3{}, d * 10.0f, v, 0.2f, 0.02f);
        EXPECT_NEAR(Vector3::Distance(out, d * 0.172634f), 0, 1e-5f);
        EXPECT_NEAR(Vector3::Distance(v, d * 16.3789f), 0, 1e-3f);
        // The first call left its velocity in v, and the capped case starts from rest.
        v = {};
        out = Mathf::SmoothDamp(Vector3{}, d * 10.0f, v, 0.2f, 0.02f, 5);
        EXPECT_NEAR(Vector3::Distance(out, d * 0.0172634f), 0, 1e-6f);
        EXPECT_NEAR(Vector3::Distance(v, d * 1.63789f), 0, 1e-4f);
    }
    Vector3 x{}, v{};
    for (int i = 0; i < 300; ++i) x = Mathf::SmoothDamp(x, Vector3{3, 4, 0}, v, 0.1f, 0.05f);
    EXPECT_NEAR(Vector3::Distance(x, {3, 4, 0}), 0, 1e-4f);
}

}  // namespace
