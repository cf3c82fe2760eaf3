/*
 * Glides between random targets along half a cosine. Call At with times that don't go backwards,
 * because earlier targets are not kept.
 */
#include "tools/soundgen/Wander.h"

#include <cmath>
#include <numbers>

namespace soundgen {

Wander::Wander(double rate, uint64_t seed) : rate_(rate > 0 ? rate : 1), random_(seed) {
    to_ = random_.Signed();
}

double Wander::At(double t) {
    double pos = t * rate_;
    long seg = long(std::floor(pos));
    // Draws one target per segment even when t skips several.
    while (segment_ < seg) {
        from_ = to_;
        to_ = random_.Signed();
        ++segment_;
    }
    double u = pos - double(seg);
    double w = 0.5 - 0.5 * std::cos(std::numbers::pi * u);
    return from_ + (to_ - from_) * w;
}

}  // namespace soundgen
