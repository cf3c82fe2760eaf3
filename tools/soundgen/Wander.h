#pragma once
#include <cstdint>

#include "tools/soundgen/SeededRandom.h"

namespace soundgen {

// A slow random wobble in -1..1: fresh random targets rate times a second, joined by smooth curves.
class Wander {
public:
    Wander(double rate, uint64_t seed);
    double At(double t);

private:
    double rate_;
    SeededRandom random_;
    long segment_ = -1;
    double from_ = 0, to_ = 0;
};

}  // namespace soundgen
