#pragma once
#include <cstdint>
#include <vector>

#include "tools/soundgen/Recipe.h"

namespace soundgen {

// Renders one layer from its own time 0: source, pulses, filters, envelope, gain.
class LayerRenderer {
public:
    struct Note {
        double gate = 1;        // seconds the gate stays open
        double frequency = 0;   // played note; 0 keeps the layer's own frequency
        double velocity = 1;
        uint64_t seed = 1;
    };
    explicit LayerRenderer(double sampleRate) : sampleRate_(sampleRate) {}
    std::vector<double> Render(const LayerSpec& layer, const Note& note) const;
    // Seconds a layer sounds for a gate: the gate, plus release tails (and notes that ring on).
    double Duration(const LayerSpec& layer, double gate) const;

private:
    std::vector<double> RenderSource(const LayerSpec& layer, const Note& note, size_t samples) const;
    std::vector<double> RenderSequence(const LayerSpec& layer, const Note& note, size_t samples) const;
    double StepSeconds(const LayerSpec& layer) const { return 60.0 / (layer.bpm * layer.stepsPerBeat); }

    double sampleRate_;
};

}  // namespace soundgen
