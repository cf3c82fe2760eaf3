/*
 * Derives filter coefficients from a cutoff and runs samples through them one by one; SetCutoff
 * leaves the stored history alone, so the cutoff can move in mid-sound.
 */
#include "tools/soundgen/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

void Biquad::SetCutoff(double hz, double sampleRate) {
    // At 48000 Hz the upper limit is 21600, which keeps w below pi and alpha above zero.
    double f = std::clamp(hz, 10.0, 0.45 * sampleRate);
    double w = 2 * std::numbers::pi * f / sampleRate;
    double cw = std::cos(w), alpha = std::sin(w) / (2 * q_);
    double a0 = 1 + alpha;
    switch (type_) {
        case Type::Lowpass: b0_ = (1 - cw) / 2; b1_ = 1 - cw; b2_ = (1 - cw) / 2; break;
        case Type::Highpass: b0_ = (1 + cw) / 2; b1_ = -(1 + cw); b2_ = (1 + cw) / 2; break;
        case Type::Bandpass: b0_ = alpha; b1_ = 0; b2_ = -alpha; break;
    }
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2 * cw / a0;
    a2_ = (1 - alpha) / a0;
}

double Biquad::Process(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

}  // namespace soundgen
