#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace rl {

// RIFF/WAVE with 16-bit integer PCM, mono or stereo (plain or extensible format header).
class WavFile {
public:
    // Fills clip from the file's bytes; on failure returns false, leaves clip empty and sets error.
    static bool Decode(const std::vector<uint8_t>& bytes, AudioClip& clip, std::string& error);
    // A canonical 44-byte-header PCM file.
    static std::vector<uint8_t> Encode(const std::vector<int16_t>& samples, int channels, int sampleRate);
};

}  // namespace rl
