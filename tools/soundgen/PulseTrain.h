#pragma once
#include <cstddef>
#include <vector>

namespace soundgen {

// Amplitude pulses like an engine's firing strokes: at each pulse the level jumps to the pattern's
// next accent and dies away; depth 0 leaves the sound alone, depth 1 is fully pulsed.
class PulseTrain {
public:
    PulseTrain(std::vector<double> pattern, double decay, double depth, double sampleRate)
        : pattern_(pattern.empty() ? std::vector<double>{1.0} : std::move(pattern)), decay_(decay), depth_(depth),
          sampleRate_(sampleRate) {}
    // Next gain factor at rate pulses a second.
    double Next(double rate);

private:
    std::vector<double> pattern_;
    double decay_;
    double depth_;
    double sampleRate_;
    double phase_ = 0;
    size_t index_ = 0;
};

}  // namespace soundgen
