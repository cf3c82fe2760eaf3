#include "tools/soundgen/SoundRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/WavFile.h"
#include "tools/soundgen/LayerRenderer.h"

namespace soundgen {
namespace {

double Cycles(double hz, double seconds, double unit) { return std::max(1.0, std::round(hz * seconds / unit)) * unit / seconds; }

void AddAt(std::vector<double>& mix, const std::vector<double>& sound, size_t at, bool grow) {
    if (grow && at + sound.size() > mix.size()) mix.resize(at + sound.size());
    for (size_t i = 0; i < sound.size() && at + i < mix.size(); ++i) mix[at + i] += sound[i];
}

}  // namespace

Recipe SoundRenderer::FitToLoop(const Recipe& recipe) {
    Recipe r = recipe;
    double d = std::round(r.duration * r.sampleRate) / r.sampleRate;
    for (LayerSpec& l : r.layers) {
        if (l.type == LayerSpec::Type::Tone && l.freq.IsConstant()) l.freq = TimeValue::Constant(Cycles(l.freq.First(), d, 1));
        if (l.vibratoDepth > 0) l.vibratoRate = Cycles(l.vibratoRate, d, 1);
        // A pulse pattern repeats only after all its accents, so whole patterns must fit the loop.
        if (l.pulses.enabled && l.pulses.rate.IsConstant())
            l.pulses.rate = TimeValue::Constant(Cycles(l.pulses.rate.First(), d, double(l.pulses.pattern.size())));
    }
    return r;
}

std::vector<int16_t> SoundRenderer::Render(const Recipe& input) {
    const Recipe recipe = input.loop.mode == LoopSpec::Mode::Crossfade ? FitToLoop(input) : input;
    const double rate = recipe.sampleRate;
    const size_t length = size_t(std::llround(recipe.duration * rate));
    const size_t fade = recipe.loop.mode == LoopSpec::Mode::Crossfade ? size_t(std::llround(recipe.loop.seconds * rate)) : 0;
    const bool wrap = recipe.loop.mode == LoopSpec::Mode::Wrap;
    const size_t rendered = length + fade;

    LayerRenderer renderer(rate);
    std::vector<double> mix(rendered);
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        const LayerSpec& layer = recipe.layers[i];
        size_t at = size_t(std::llround(layer.start * rate));
        if (at >= rendered) continue;
        LayerRenderer::Note whole;
        whole.gate = layer.length >= 0 ? layer.length : double(rendered - at) / rate;
        whole.seed = recipe.seed * 1000003ull + 7919ull * (i + 1);
        AddAt(mix, renderer.Render(layer, whole), at, wrap);
    }

    std::vector<double> out(length);
    if (fade > 0) {
        // The sound is rendered fade samples longer: the loop starts at sample fade, and its last
        // fade samples blend into the first ones, so the end runs on into the start.
        for (size_t j = 0; j < length; ++j) {
            out[j] = mix[fade + j];
            if (j >= length - fade) {
                double w = double(j - (length - fade)) / double(fade);
                out[j] = mix[fade + j] * (1 - w) + mix[j - (length - fade)] * w;
            }
        }
    } else {
        for (size_t j = 0; j < mix.size(); ++j) {
            if (j < length) out[j] += mix[j];
            else if (wrap) out[j % length] += mix[j];
        }
    }

    if (recipe.loop.mode != LoopSpec::Mode::None) {
        // Pulsed tones carry a DC offset; a loop has no edges, so taking its mean out is exact.
        double mean = 0;
        for (double v : out) mean += v;
        mean /= double(std::max<size_t>(length, 1));
        for (double& v : out) v -= mean;
    }
    double peak = 0;
    for (double v : out) peak = std::max(peak, std::fabs(v));
    double scale = peak > 0 ? recipe.peak / peak : 0;
    std::vector<int16_t> pcm(length);
    for (size_t j = 0; j < length; ++j)
        pcm[j] = int16_t(std::lround(std::clamp(out[j] * scale, -1.0, 1.0) * 32767.0));
    return pcm;
}

std::vector<uint8_t> SoundRenderer::RenderWav(const Recipe& recipe) {
    return rl::WavFile::Encode(Render(recipe), 1, recipe.sampleRate);
}

}  // namespace soundgen
