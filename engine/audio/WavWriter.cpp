/*
 * Writes a WAV file whose length is unknown until the end. Open puts down a header with a zero
 * length, Write appends samples and counts frames, and Close goes back to fill in the real header.
 * Write errors are collected in failed_ and reported by Close.
 */
#include "engine/audio/WavWriter.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"

namespace rl {
namespace {

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// A canonical 44-byte PCM header for dataBytes of samples.
void Header(uint8_t* h, int channels, int rate, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, uint16_t(channels));
    Put32(h + 24, uint32_t(rate));
    Put32(h + 28, uint32_t(rate * channels * 2));
    Put16(h + 32, uint16_t(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int channels, int sampleRate, std::string& error) {
    // Finishes a file still open from an earlier call before its state is replaced.
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    path_ = path;
    channels_ = channels;
    sampleRate_ = sampleRate;
    frames_ = 0;
    failed_ = false;
    uint8_t h[44];
    Header(h, channels_, sampleRate_, 0);
    // A failed header write does not fail Open; Close reports it.
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
    return true;
}

void WavWriter::Write(const int16_t* samples, size_t frames) {
    if (!file_ || frames == 0) return;
    // A RIFF file counts its bytes in 32 bits; beyond that (about 6.7 hours of stereo) the sound is cut.
    const uint64_t limit = (std::numeric_limits<uint32_t>::max() - 36) / uint64_t(channels_ * 2);
    // Keeps frames_ at or below the limit, so Close can narrow the byte count to 32 bits without
    // wrapping.
    if (frames_ + frames > limit) frames = size_t(limit - frames_);
    size_t n = frames * size_t(channels_);
    if (std::fwrite(samples, sizeof(int16_t), n, file_) != n) failed_ = true;
    frames_ += frames;
}

bool WavWriter::Close() {
    // With nothing open, this repeats the last outcome.
    if (!file_) return !failed_;
    uint8_t h[44];
    // 1000 stereo frames give 4000 data bytes.
    Header(h, channels_, sampleRate_, uint32_t(frames_ * uint64_t(channels_) * 2));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    // Closing flushes buffered data, so a full disk may show up only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) Log::Error(Str("Audio: the sound file ", path_, " could not be written completely"));
    return !failed_;
}

}  // namespace rl
