/*
 * Draws thousands of numbers from fixed seeds, so that bounds, end points and repeatability are
 * checked the same way on each run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/math/Random.h"

using rl::Random;

namespace {

TEST(Random, IntRangeExcludesTheMaximum) {
    Random::Seed(42);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        EXPECT_EQ(Random::Range(1, 1), 1);
        int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        seen.insert(v);
        // The first argument stays inclusive and the second exclusive even when reversed, so 5 can
        // come up and 2 cannot.
        int r = Random::Range(5, 2);  // reversed: [3, 5]
        ASSERT_GE(r, 3);
        ASSERT_LE(r, 5);
        // This span is 2^32 - 1, too wide for an int subtraction.
        int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST(Random, FloatRangeIncludesBothEndsAndSwaps) {
    Random::Seed(7);
    float lo = 2, hi = 1;
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(2.0f, 1.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // With 10000 draws, about ten should land within 0.001 of each end.
    EXPECT_LT(lo, 1.001f);
    EXPECT_GT(hi, 1.999f);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random::Seed(123);
    int a[5];
    for (int& v : a) v = Random::Range(0, 1000000);
    Random::Seed(123);
    for (int v : a) EXPECT_EQ(Random::Range(0, 1000000), v);
}

}  // namespace
