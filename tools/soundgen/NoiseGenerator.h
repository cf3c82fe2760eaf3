#pragma once
#include <cstdint>

#include "tools/soundgen/SeededRandom.h"

namespace soundgen {

// White, pink (-3 dB/octave) or brown (-6 dB/octave) noise from a fixed seed, roughly within -1..1.
class NoiseGenerator {
public:
    enum class Color { White, Pink, Brown };
    NoiseGenerator(Color color, uint64_t seed) : color_(color), random_(seed) {}
    double Next();

private:
    Color color_;
    SeededRandom random_;
    double p0_ = 0, p1_ = 0, p2_ = 0, p3_ = 0, p4_ = 0, p5_ = 0, p6_ = 0;
    double brown_ = 0;
};

}  // namespace soundgen
