#pragma once
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

namespace rl::test {

// A stereo WAV file as two channels of samples in -1..1 (empty when it cannot be read).
struct StereoSound {
    std::vector<double> left, right;
    int rate = 44100;

    static StereoSound Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        AudioClip clip;
        std::string error;
        StereoSound s;
        if (!WavFile::Decode(bytes, clip, error) || clip.channels != 2) return s;
        s.rate = clip.sampleRate;
        for (size_t i = 0; i + 1 < clip.samples.size(); i += 2) {
            s.left.push_back(clip.samples[i] / 32768.0);
            s.right.push_back(clip.samples[i + 1] / 32768.0);
        }
        return s;
    }
    size_t Frames() const { return left.size(); }
    double Rms(const std::vector<double>& channel, size_t from, size_t count) const {
        double sum = 0;
        size_t n = 0;
        for (size_t i = from; i < from + count && i < channel.size(); ++i, ++n) sum += channel[i] * channel[i];
        return n ? std::sqrt(sum / double(n)) : 0;
    }
    // Magnitudes of both channels' sum over n samples (a power of two) from sample from: Hann
    // window, FFT; bin k is k * rate / n Hz.
    std::vector<double> Spectrum(size_t from, size_t n) const {
        std::vector<std::complex<double>> x(n);
        for (size_t i = 0; i < n && from + i < left.size(); ++i) {
            double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n - 1));
            x[i] = w * (left[from + i] + right[from + i]);
        }
        for (size_t i = 1, j = 0; i < n; ++i) {
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(x[i], x[j]);
        }
        for (size_t len = 2; len <= n; len <<= 1) {
            std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / double(len));
            for (size_t i = 0; i < n; i += len) {
                std::complex<double> w = 1;
                for (size_t k = 0; k < len / 2; ++k, w *= step) {
                    std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                    x[i + k] = a + b;
                    x[i + k + len / 2] = a - b;
                }
            }
        }
        std::vector<double> m(n / 2);
        for (size_t k = 0; k < n / 2; ++k) m[k] = std::abs(x[k]);
        return m;
    }

    // Strongest frequency between lo and hi Hz over n samples from sample from: a parabola through
    // the spectrum's peak.
    double DominantFrequency(size_t from, size_t n, double lo, double hi) const {
        const std::vector<double> x = Spectrum(from, n);
        size_t first = std::max<size_t>(1, size_t(lo * double(n) / rate)), last = size_t(hi * double(n) / rate), best = first;
        for (size_t k = first; k <= last && k + 1 < n / 2; ++k)
            if (x[k] > x[best]) best = k;
        double a = x[best - 1], b = x[best], c = x[best + 1];
        double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
        return (double(best) + shift) * rate / double(n);
    }

    // Energy between lo and hi Hz over n samples from sample from.
    double BandEnergy(size_t from, size_t n, double lo, double hi) const {
        const std::vector<double> x = Spectrum(from, n);
        double e = 0;
        for (size_t k = size_t(lo * double(n) / rate); k <= size_t(hi * double(n) / rate) && k < x.size(); ++k) e += x[k] * x[k];
        return e;
    }
};

}  // namespace rl::test
