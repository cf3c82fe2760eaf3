/*
 * Renders a layer into a buffer of samples, either from a single source or by playing a step
 * sequence. Render sizes the buffer with Duration, fills it, then applies filters, envelope and
 * gain. RenderSequence calls Render again for each instrument part of each step, so every part
 * gets its own shaping before the mix gets the sequence's. Oscillators, noise and filters are
 * local to a call, so calls share nothing but the sample rate.
 */
#include "tools/soundgen/LayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/soundgen/NoteName.h"
#include "tools/soundgen/PulseTrain.h"
#include "tools/soundgen/Wander.h"

namespace soundgen {
namespace {

// Varying cutoffs are recomputed this often (samples); fast enough for sweeps, cheap enough to run.
constexpr size_t kCutoffStride = 16;

// A negative length means the part has none of its own and follows the step's gate.
double InstrumentGate(const LayerSpec& part, double noteGate) { return part.length >= 0 ? part.length : noteGate; }

}  // namespace

double LayerRenderer::Duration(const LayerSpec& layer, double gate) const {
    if (layer.type != LayerSpec::Type::Sequence) return gate + layer.envelope.Tail();
    double ring = 0;
    // Finds how long the slowest part rings, counted from the start of its step, so the last step
    // is not cut off.
    for (const LayerSpec& part : layer.instrument)
        ring = std::max(ring, part.start + Duration(part, InstrumentGate(part, layer.gate * StepSeconds(layer))));
    return gate + std::max(ring, layer.envelope.Tail());
}

std::vector<double> LayerRenderer::Render(const LayerSpec& layer, const Note& note) const {
    size_t samples = size_t(std::ceil(Duration(layer, note.gate) * sampleRate_));
    std::vector<double> out = layer.type == LayerSpec::Type::Sequence ? RenderSequence(layer, note, samples)
                                                                      : RenderSource(layer, note, samples);
    std::vector<Biquad> filters;
    for (const FilterSpec& f : layer.filters) {
        filters.emplace_back(f.type, f.q);
        // Needed for constant cutoffs, which the sample loop never sets again.
        filters.back().SetCutoff(f.cutoff.First(), sampleRate_);
    }
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / sampleRate_;
        double x = out[i];
        for (size_t k = 0; k < filters.size(); ++k) {
            const TimeValue& cutoff = layer.filters[k].cutoff;
            if (!cutoff.IsConstant() && i % kCutoffStride == 0) filters[k].SetCutoff(cutoff.At(t), sampleRate_);
            x = filters[k].Process(x);
        }
        // The envelope comes after the filters, so their ringing fades with the sound.
        out[i] = x * layer.envelope.At(t, note.gate) * layer.gain * note.velocity;
    }
    return out;
}

std::vector<double> LayerRenderer::RenderSource(const LayerSpec& layer, const Note& note, size_t samples) const {
    std::vector<double> out(samples);
    TimeValue freq = layer.freq;
    if (note.frequency > 0) {
        double target = note.frequency * layer.ratio;
        if (freq.IsConstant()) freq = TimeValue::Constant(target);
        else if (freq.First() != 0) freq.Scale(target / freq.First());
    }
    Oscillator osc(layer.wave, layer.harmonics, sampleRate_);
    NoiseGenerator noise(layer.color, note.seed);
    Wander jitter(layer.jitterRate, note.seed ^ 0x5bd1e995ull);
    PulseTrain pulses(layer.pulses.pattern, layer.pulses.decay, layer.pulses.depth, sampleRate_);
    constexpr double tau = 2 * std::numbers::pi;
    for (size_t i = 0; i < samples; ++i) {
        double t = double(i) / sampleRate_;
        double x;
        if (layer.type == LayerSpec::Type::Noise) {
            x = noise.Next();
        } else {
            double hz = freq.At(t);
            if (layer.vibratoDepth > 0) hz *= 1 + layer.vibratoDepth * std::sin(tau * layer.vibratoRate * t);
            if (layer.jitterAmount > 0) hz *= 1 + layer.jitterAmount * jitter.At(t);
            x = osc.Next(hz);
        }
        if (layer.pulses.enabled) x *= pulses.Next(layer.pulses.rate.At(t));
        out[i] = x;
    }
    return out;
}

std::vector<double> LayerRenderer::RenderSequence(const LayerSpec& layer, const Note& note, size_t samples) const {
    std::vector<double> out(samples);
    double step = StepSeconds(layer);
    // At 120 bpm and 4 steps per beat a step is 0.125 s, so a gate of 1 s plays 8; shorter
    // patterns start over.
    size_t count = size_t(std::llround(note.gate / step));
    for (size_t k = 0; k < count; ++k) {
        const std::string& token = layer.steps[k % layer.steps.size()];
        if (token == ".") continue;
        Note played;
        played.velocity = token == "x" ? 0.6 : 1.0;
        // "x" and "X" leave the frequency at 0, so each part keeps its own pitch.
        if (token != "x" && token != "X") NoteFrequency(token, played.frequency);
        for (size_t p = 0; p < layer.instrument.size(); ++p) {
            const LayerSpec& part = layer.instrument[p];
            played.gate = InstrumentGate(part, layer.gate * step);
            // Varies with step and part, so repeated noise hits differ while the same note seed
            // gives the same result.
            played.seed = note.seed + 7919 * (k + 1) + 104729 * p;
            std::vector<double> sound = Render(part, played);
            size_t at = size_t(std::llround((double(k) * step + part.start) * sampleRate_));
            // Adds to what is there, since sounds may overlap, and drops samples beyond the
            // buffer.
            for (size_t i = 0; i < sound.size() && at + i < out.size(); ++i) out[at + i] += sound[i];
        }
    }
    return out;
}

}  // namespace soundgen
