#pragma once
#include <cstdint>

namespace rl {

// The one global generator. Seeded from the clock at start-up; tests and --seed set it.
class Random {
public:
    static void Seed(uint64_t seed);
    static void SeedFromClock();
    // Uniform in [a, b], both ends possible; arguments swapped when a > b.
    static float Range(float a, float b);
    // Uniform integer in [a, b); a == b gives a; a > b gives [b + 1, a].
    static int Range(int a, int b);
    // Range(0.0f, 1.0f).
    static float Value();
};

}  // namespace rl
