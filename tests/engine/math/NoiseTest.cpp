/*
 * Pins the noise function down twice: against fixed reference numbers, then by properties that
 * need no table, namely mirroring, a period of 256, small steps and a bounded range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Noise.h"

using rl::PerlinNoise;

namespace {

TEST(PerlinNoise, LatticePointsAndReferenceValues) {
    // Gradient noise vanishes at whole coordinates, so these points must share one constant, also
    // around the wrap at 255 and 256.
    for (float x : {0.0f, 3.0f, 17.0f, 255.0f, 256.0f, 1000.0f})
        for (float y : {0.0f, 7.0f, 128.0f})
            EXPECT_NEAR(PerlinNoise(x, y), 0.4652731f, 1e-7f) << x << ", " << y;
    // Values from a separate run of the three-dimensional reference noise at z = 0.
    struct Case {
        float x, y, expected;
    };
    const Case cases[] = {{0.5f, 0.5f, 0.2966959f}, {1.25f, 3.75f, 0.3243711f}, {10.1f, 200.9f, 0.3944580f},
                          {300.3f, 0.7f, 0.3637434f}};
    for (auto& c : cases) EXPECT_NEAR(PerlinNoise(c.x, c.y), c.expected, 2e-5f) << c.x << ", " << c.y;
}

TEST(PerlinNoise, MirroredPeriodicSmoothAndNearUnitRange) {
    EXPECT_EQ(PerlinNoise(-1.3f, 2.2f), PerlinNoise(1.3f, 2.2f));
    EXPECT_EQ(PerlinNoise(1.3f, -2.2f), PerlinNoise(1.3f, 2.2f));
    // 1.375 and 257.375 are both exact floats, so shifting by the period adds no rounding of its
    // own.
    EXPECT_NEAR(PerlinNoise(1.375f + 256, 2.25f), PerlinNoise(1.375f, 2.25f), 1e-5f);
    float lo = 1, hi = 0, prev = PerlinNoise(0, 0.37f);
    for (int i = 1; i < 20000; ++i) {
        float x = float(i) * 0.01f;
        float n = PerlinNoise(x, 0.37f + float(i % 7) * 0.0f);
        ASSERT_LT(std::fabs(n - prev), 0.05f) << "jump at x = " << x;
        prev = n;
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_GT(lo, -0.1f);
    EXPECT_LT(hi, 1.1f);
    EXPECT_LT(hi - lo, 1.2f);
    EXPECT_GT(hi - lo, 0.3f);  // it does vary
    // Coordinates with no lattice cell give a value, not a crash.
    EXPECT_TRUE(std::isfinite(PerlinNoise(INFINITY, NAN)));
    // 3e9 exceeds the largest 32-bit int, about 2.147e9, so a plain cast to a cell index would be
    // undefined.
    EXPECT_TRUE(std::isfinite(PerlinNoise(3e9f, -3e9f)));
}

}  // namespace
