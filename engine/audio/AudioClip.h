#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rl {

// Decoded 16-bit PCM sound, interleaved when stereo. An empty clip (no samples) stands in for a
// missing or damaged file so callers never have to test for null.
struct AudioClip {
    std::string name;
    int channels = 1;
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    bool Empty() const { return samples.empty(); }
    size_t FrameCount() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // Length in seconds at pitch 1.
    double Length() const { return sampleRate > 0 ? double(FrameCount()) / sampleRate : 0.0; }
};

}  // namespace rl
