#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/Biquad.h"
#include "tools/soundgen/Envelope.h"
#include "tools/soundgen/NoiseGenerator.h"
#include "tools/soundgen/Oscillator.h"
#include "tools/soundgen/TimeValue.h"

namespace soundgen {

struct FilterSpec {
    Biquad::Type type = Biquad::Type::Lowpass;
    TimeValue cutoff = TimeValue::Constant(1000);
    double q = 0.7071;
};

struct PulseSpec {
    bool enabled = false;
    TimeValue rate = TimeValue::Constant(0);
    std::vector<double> pattern{1.0};
    double decay = 4;
    double depth = 1;
};

// One part of a sound: a tone, a noise, or a sequence of notes played by an instrument.
struct LayerSpec {
    enum class Type { Tone, Noise, Sequence };
    Type type = Type::Tone;
    double gain = 1;
    double start = 0;      // seconds into the sound
    double length = -1;    // gate length in seconds; < 0 runs to the end of the sound
    Envelope envelope;
    PulseSpec pulses;
    std::vector<FilterSpec> filters;

    // tone
    TimeValue freq = TimeValue::Constant(440);
    double ratio = 1;      // inside an instrument: multiple of the played note's frequency
    Oscillator::Wave wave = Oscillator::Wave::Sine;
    std::vector<double> harmonics;
    double vibratoRate = 0, vibratoDepth = 0;
    double jitterRate = 0, jitterAmount = 0;

    // noise
    NoiseGenerator::Color color = NoiseGenerator::Color::White;

    // sequence
    double bpm = 120;
    int stepsPerBeat = 4;
    std::vector<std::string> steps;   // note names ("A2", "C#4"), "x"/"X" (soft/accented hit) or "." (rest)
    double gate = 1;                  // note length in steps
    std::vector<LayerSpec> instrument;
};

struct LoopSpec {
    // Crossfade: a continuous sound whose end blends into its start. Wrap: notes that ring past the
    // end carry on at the start.
    enum class Mode { None, Crossfade, Wrap };
    Mode mode = Mode::None;
    double seconds = 0.05;
};

struct Recipe {
    std::string name;      // output file name without ".wav"
    int sampleRate = 44100;
    double duration = 1;
    uint64_t seed = 1;
    double peak = 0.8;     // loudest sample after normalising
    LoopSpec loop;
    std::vector<LayerSpec> layers;
};

// Reads a recipe; on a mistake returns false with the JSON path and what was expected in error.
bool ParseRecipe(const std::string& text, Recipe& out, std::string& error);

}  // namespace soundgen
