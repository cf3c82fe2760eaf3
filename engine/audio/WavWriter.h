#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace rl {

// Streams 16-bit PCM to a WAV file as it is made, so a long run never holds its whole sound in
// memory. The header's lengths are written on Close (and by the destructor).
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // false, with the reason in error, when the file cannot be created.
    bool Open(const std::string& path, int channels, int sampleRate, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    // frames x channels interleaved samples.
    void Write(const int16_t* samples, size_t frames);
    // Finishes the header; false when the disk refused part of the file.
    bool Close();
    uint64_t FramesWritten() const { return frames_; }
    const std::string& Path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int channels_ = 2;
    int sampleRate_ = 44100;
    uint64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace rl
