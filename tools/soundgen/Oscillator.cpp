/*
 * Makes one sample per call from a phase counted in cycles: Next shapes the current phase first,
 * then advances it by hz / sampleRate_. A non-empty harmonic list takes precedence over the wave
 * kind.
 */
#include "tools/soundgen/Oscillator.h"

#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

// Smooths the jump of a saw or square over one sample either side of it.
double PolyBlep(double t, double dt) {
    // Here t is the phase and dt the phase step per sample: the correction starts at -1 on the
    // jump and reaches 0 one step later.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

double Oscillator::Shape(double hz) const {
    constexpr double tau = 2 * std::numbers::pi;
    double dt = hz / sampleRate_;
    if (!harmonics_.empty()) {
        double sum = 0;
        for (size_t k = 0; k < harmonics_.size(); ++k) {
            double n = double(k + 1);
            // Multiples only rise, so the first one at or above Nyquist ends the sum.
            if (n * hz >= sampleRate_ / 2) break;
            sum += harmonics_[k] * std::sin(tau * n * phase_);
        }
        return sum;
    }
    switch (wave_) {
        case Wave::Sine: return std::sin(tau * phase_);
        case Wave::Saw: return 2 * phase_ - 1 - PolyBlep(phase_, dt);
        case Wave::Square: {
            double v = phase_ < 0.5 ? 1.0 : -1.0;
            return v + PolyBlep(phase_, dt) - PolyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
        }
        case Wave::Triangle: return 4 * std::fabs(phase_ - 0.5) - 1;
    }
    return 0;
}

double Oscillator::Next(double hz) {
    if (hz < 0) hz = 0;
    double v = Shape(hz);
    phase_ += hz / sampleRate_;
    phase_ -= std::floor(phase_);
    return v;
}

}  // namespace soundgen
