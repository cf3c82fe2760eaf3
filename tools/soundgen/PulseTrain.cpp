/*
 * Computes one gain per sample: the current accent decays exponentially with the phase, and each
 * completed pulse selects the next accent, cyclically.
 */
#include "tools/soundgen/PulseTrain.h"

#include <cmath>

namespace soundgen {

double PulseTrain::Next(double rate) {
    double shape = pattern_[index_] * std::exp(-decay_ * phase_);
    phase_ += (rate > 0 ? rate : 0) / sampleRate_;
    while (phase_ >= 1) {
        phase_ -= 1;
        index_ = (index_ + 1) % pattern_.size();
    }
    return 1 - depth_ + depth_ * shape;
}

}  // namespace soundgen
