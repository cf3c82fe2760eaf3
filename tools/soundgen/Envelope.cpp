/*
 * Turns a time and a gate length into a gain; HeldLevel covers the open gate, and release starts
 * from the level reached when it closes.
 */
#include "tools/soundgen/Envelope.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

// exp(-5) is under 1%: an exponential stage has all but finished at its nominal time.
constexpr double kExpRate = 5.0;

double HeldLevel(const Envelope& e, double t) {
    if (t < e.attack) return t / e.attack;
    double u = t - e.attack;
    if (e.decay <= 0) return e.sustain;
    if (e.exponential) return e.sustain + (1 - e.sustain) * std::exp(-kExpRate * u / e.decay);
    return u >= e.decay ? e.sustain : 1 - (1 - e.sustain) * (u / e.decay);
}

}  // namespace

double Envelope::At(double t, double gate) const {
    switch (kind) {
        case Kind::Flat: return 1;
        case Kind::Points: return shape.At(t);
        case Kind::Adsr: break;
    }
    if (t < 0) return 0;
    if (t < gate) return HeldLevel(*this, t);
    // With attack 0.2 and gate 0.1, release falls from 0.5, not 1.
    double from = HeldLevel(*this, gate);
    double u = t - gate;
    if (release <= 0 || u >= release) return 0;
    // The linear factor reaches 0 at the end, where exp alone would stop near 0.0067.
    if (exponential) return from * std::exp(-kExpRate * u / release) * (1 - u / release);
    return from * (1 - u / release);
}

}  // namespace soundgen
