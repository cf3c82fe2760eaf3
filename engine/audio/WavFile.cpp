/*
 * Converts between WAV file bytes and 16-bit samples. Decode walks the chunks in file order, takes
 * the sample layout from the format chunk and finishes at the first data chunk, so the format has
 * to come first. Encode writes one fixed layout, a 44-byte header followed by the samples. Both go
 * through helpers that handle little-endian values byte by byte, so the host's byte order does not
 * matter.
 */
#include "engine/audio/WavFile.h"

#include <cstring>

namespace rl {
namespace {

// Each byte is widened before the shift, because a promoted int would overflow when the top byte
// is 128 or more.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Drops samples already stored and returns false, so Decode can report and leave in one statement.
bool Fail(AudioClip& clip, std::string& error, const std::string& why) {
    clip.samples.clear();
    error = why;
    return false;
}

}  // namespace

bool WavFile::Decode(const std::vector<uint8_t>& bytes, AudioClip& clip, std::string& error) {
    clip.samples.clear();
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail(clip, error, "not a RIFF/WAVE file");
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    // A chunk starts with 8 bytes of tag and size; fewer than that left at the end are ignored.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = ReadU32(chunk + 4);
        size_t body = pos + 8;
        size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // 16 bytes reach exactly to the end of the bits field, the last one read from a plain
            // header.
            if (size < 16 || size > available) return Fail(clip, error, "truncated format chunk");
            uint16_t format = ReadU16(chunk + 8);
            channels = ReadU16(chunk + 10);
            rate = ReadU32(chunk + 12);
            bits = ReadU16(chunk + 22);
            if (format == kFormatExtensible) {
                // The sub-format GUID starts with the plain format code.
                if (size < 40) return Fail(clip, error, "truncated extensible format chunk");
                // 8 skips the chunk's tag and size, 24 is the offset inside the body.
                format = ReadU16(chunk + 8 + 24);
            }
            if (format != kFormatPcm) return Fail(clip, error, "not integer PCM (format " + std::to_string(format) + ")");
            if (bits != 16) return Fail(clip, error, "only 16-bit samples are supported, found " + std::to_string(bits));
            if (channels != 1 && channels != 2)
                return Fail(clip, error, "only mono or stereo is supported, found " + std::to_string(channels) + " channels");
            if (rate < 1000 || rate > 384000) return Fail(clip, error, "implausible sample rate " + std::to_string(rate));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Fail(clip, error, "data chunk before the format chunk");
            // Writers that never finished leave the size unset; a size beyond the file is damage.
            if (size > available) return Fail(clip, error, "data chunk runs past the end of the file");
            size_t frameBytes = size_t(channels) * 2;
            // Division drops an incomplete last frame: 10 bytes of stereo at 4 bytes a frame give
            // 2 frames, so 4 samples.
            size_t frames = size / frameBytes;
            clip.channels = channels;
            clip.sampleRate = int(rate);
            clip.samples.resize(frames * channels);
            const uint8_t* src = chunk + 8;
            for (size_t i = 0; i < clip.samples.size(); ++i) clip.samples[i] = int16_t(ReadU16(src + 2 * i));
            if (clip.samples.empty()) return Fail(clip, error, "no samples");
            return true;
        }
        // Unknown chunks are stepped over here as well. A 5-byte body at offset 20 puts the next
        // chunk at 26, not 25.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return Fail(clip, error, haveFormat ? "no data chunk" : "no format chunk");
}

std::vector<uint8_t> WavFile::Encode(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36 plus the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, kFormatPcm);
    PutU16(out, uint16_t(channels));
    PutU32(out, uint32_t(sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutU32(out, uint32_t(sampleRate * channels * 2));
    PutU16(out, uint16_t(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int16_t s : samples) PutU16(out, uint16_t(s));
    return out;
}

}  // namespace rl
