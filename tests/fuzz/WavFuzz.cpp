// The WAV sound reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"

// Copying into a vector of the input's own size helps a sanitizer notice reads past the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rl::AudioClip clip;
    std::string error;
    rl::WavFile::Decode(std::vector<uint8_t>(data, data + size), clip, error);
    return 0;
}
