#pragma once

namespace soundgen {

// Second-order filter (the usual audio-cookbook forms); band-pass has 0 dB at its centre.
class Biquad {
public:
    enum class Type { Lowpass, Highpass, Bandpass };
    Biquad(Type type, double q) : type_(type), q_(q > 0.05 ? q : 0.05) {}
    void SetCutoff(double hz, double sampleRate);
    double Process(double x);

private:
    Type type_;
    double q_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace soundgen
