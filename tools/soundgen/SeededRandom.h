#pragma once
#include <cstdint>

namespace soundgen {

// SplitMix64: tiny, fast and the same on every platform, unlike the standard distributions.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [-1, 1).
    double Signed() { return double(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

private:
    uint64_t state_;
};

}  // namespace soundgen
