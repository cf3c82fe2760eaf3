#pragma once
#include "tools/soundgen/TimeValue.h"

namespace soundgen {

// Loudness over a sound's life. ADSR: attack to 1, decay to sustain, hold while the gate is open,
// release to 0 after it; "exponential" makes decay and release fall like a struck or plucked thing.
// Points: a breakpoint shape over time, ignoring the gate. Flat: always 1.
struct Envelope {
    enum class Kind { Flat, Adsr, Points };
    Kind kind = Kind::Flat;
    double attack = 0, decay = 0, sustain = 1, release = 0;
    bool exponential = false;
    TimeValue shape;

    // Seconds the sound goes on after its gate closes.
    double Tail() const { return kind == Kind::Adsr ? release : 0; }
    double At(double t, double gate) const;
};

}  // namespace soundgen
