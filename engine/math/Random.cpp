/*
 * Draws every random number from one Mersenne Twister, built and clock-seeded on first use, so
 * each draw that advances it shifts the results of later callers.
 */
#include "engine/math/Random.h"

#include <chrono>
#include <random>

namespace rl {

namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 e(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    return e;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }
void Random::SeedFromClock() { Engine().seed(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())); }

float Random::Range(float a, float b) {
    if (a > b) std::swap(a, b);
    // Equal ends return without a draw, so the sequence does not advance.
    if (a == b) return a;
    // 24 random bits over [0, 1] inclusive so both ends can come up.
    uint64_t bits = Engine()() >> 40;
    double u = double(bits) / double((1u << 24) - 1);
    float r = float(a + (double(b) - a) * u);
    return r < a ? a : (r > b ? b : r);
}

int Random::Range(int a, int b) {
    if (a == b) return a;
    // The distribution includes both ends: (2, 5) draws 2 to 4, and (5, 2) draws 3 to 5.
    int lo = a, hi = b - 1;
    if (a > b) {
        lo = b + 1;
        hi = a;
    }
    std::uniform_int_distribution<int> d(lo, hi);
    return d(Engine());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace rl
