#pragma once
#include <vector>

namespace soundgen {

// A periodic wave with its own phase. Saw and square are band-limited (polyBLEP); a harmonic list
// sums sines at whole multiples of the frequency, leaving out those above Nyquist.
class Oscillator {
public:
    enum class Wave { Sine, Saw, Square, Triangle };
    Oscillator(Wave wave, std::vector<double> harmonics, double sampleRate)
        : wave_(wave), harmonics_(std::move(harmonics)), sampleRate_(sampleRate) {}
    // Next sample at frequency hz.
    double Next(double hz);

private:
    double Shape(double hz) const;

    Wave wave_;
    std::vector<double> harmonics_;
    double sampleRate_;
    double phase_ = 0;  // cycles, 0..1
};

}  // namespace soundgen
