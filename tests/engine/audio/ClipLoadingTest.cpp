/*
 * Checks the path from WAV bytes to cached clips. The first tests encode samples in memory, decode
 * them again, and patch or cut the bytes to see which error comes back. The last goes through the
 * cache with asset names and checks that clips are shared, that bad names or files give an empty
 * clip, and what is logged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClipCache.h"
#include "engine/audio/WavFile.h"
#include "tests/support/LogCapture.h"

namespace rl::test {
namespace {

std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples, int channels = 1, int rate = 22050) {
    return WavFile::Encode(samples, channels, rate);
}

// Overwrites bytes in place, low byte first as WAV stores them: 0xFFFE becomes FE FF. The buffer
// must already reach past the offset, since nothing is grown here.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

TEST(WavFile, RoundTripsMonoAndStereo) {
    for (int channels : {1, 2}) {
        std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
        // Stereo needs 16 values for the same 8 frames, so the rest is filled with 99. Either way
        // the length stays 8 / 44100 s, because it counts frames and not single samples.
        samples.resize(8 * size_t(channels), 99);
        AudioClip clip;
        std::string error;
        ASSERT_TRUE(WavFile::Decode(Bytes(samples, channels, 44100), clip, error)) << error;
        EXPECT_EQ(clip.channels, channels);
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_EQ(clip.samples, samples);
        EXPECT_DOUBLE_EQ(clip.Length(), 8.0 / 44100);
    }
}

// Other writers put extra chunks first and may use the extensible header (OpenAL's wave output does).
TEST(WavFile, ReadsExtensibleHeadersAndSkipsUnknownChunks) {
    std::vector<uint8_t> plain = Bytes({5, -5, 6, -6}, 2);
    std::vector<uint8_t> b;
    auto append = [&b](const auto* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) b.push_back(uint8_t(bytes[i]));
    };
    // The first 12 bytes are the RIFF size header and the WAVE tag; the chunks follow them.
    append(plain.data(), 12);
    // The chunk takes 8 header bytes, 3 of content and 1 of padding, 12 in all. The literal is
    // split because a, b and c are hex digits and would otherwise be read as part of the last \x
    // escape.
    const char list[] = "LIST\x03\x00\x00\x00" "abc\x00";  // odd size, padded
    append(list, 12);
    std::vector<uint8_t> fmt(8 + 40, 0);
    std::memcpy(fmt.data(), "fmt ", 4);
    Put32(fmt, 4, 40);
    // The extensible format tag. The real format is then read from the sub-format at byte 32,
    // which is 24 bytes into the chunk's content after its 8-byte header.
    Put16(fmt, 8, 0xFFFE);
    Put16(fmt, 10, 2);
    Put32(fmt, 12, 48000);
    Put32(fmt, 16, 48000 * 4);
    Put16(fmt, 20, 4);
    Put16(fmt, 22, 16);
    Put16(fmt, 24, 22);
    Put16(fmt, 32, 1);  // sub-format: PCM
    append(fmt.data(), fmt.size());
    // The plain file's format chunk is 8 + 16 bytes after the 12-byte header, so its data chunk
    // starts at 36. Only the samples are reused; the rate must come from the new header, 48000 and
    // not 22050.
    append(plain.data() + 36, plain.size() - 36);
    AudioClip clip;
    std::string error;
    ASSERT_TRUE(WavFile::Decode(b, clip, error)) << error;
    EXPECT_EQ(clip.sampleRate, 48000);
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{5, -5, 6, -6}));
}

TEST(WavFile, RefusesDamagedOrUnsupportedFiles) {
    const std::vector<uint8_t> good = Bytes({1, 2, 3, 4});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Each call changes a copy, so a case has exactly one defect. Offsets count from the start of
    // the file: format at 20, channels at 22, rate at 24, bits per sample at 34.
    auto with = [&](auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'a', 'v', 'e', '!', '!'}, "not a RIFF/WAVE file"},
        {"cut in the samples", std::vector<uint8_t>(good.begin(), good.end() - 3), "data chunk runs past the end of the file"},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "truncated format chunk"},
        {"8-bit", with([](auto& b) { Put16(b, 34, 8); }), "only 16-bit samples are supported, found 8"},
        {"float", with([](auto& b) { Put16(b, 20, 3); }), "not integer PCM (format 3)"},
        {"six channels", with([](auto& b) { Put16(b, 22, 6); }), "only mono or stereo is supported, found 6 channels"},
        {"zero rate", with([](auto& b) { Put32(b, 24, 0); }), "implausible sample rate 0"},
        {"no samples", Bytes({}), "no samples"},
        {"no data", std::vector<uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
    };
    // The cuts depend on the layout: 30 bytes end inside the format chunk (12 to 36), 36 bytes end
    // just before the data chunk, and losing 3 bytes leaves 5 of the 8 sample bytes.
    for (const Case& c : cases) {
        AudioClip clip;
        std::string error;
        EXPECT_FALSE(WavFile::Decode(c.bytes, clip, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(clip.Empty()) << c.what;
    }
}

TEST(AudioClipCache, LoadsOnceAndLogsABadFileOnce) {
    LogCapture log;
    AudioClipCache cache;
    auto a = cache.Get("Sounds/Skid.wav");
    auto b = cache.Get("Sounds/Skid.wav");
    // Compares the handles, not the samples: the second request must return the clip already
    // loaded.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->Empty());
    EXPECT_NEAR(a->Length(), 1.5, 1e-9);

    // Paths that could leave the assets root are refused, once.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(cache.Get("../Sounds/Skid.wav")->Empty());
    EXPECT_EQ(log.Count("Refused asset name \"../Sounds/Skid.wav\": \".\" and \"..\" are not allowed"), 1u);
    EXPECT_TRUE(cache.Get("/etc/passwd")->Empty());
    EXPECT_TRUE(cache.Get("Sounds/NoSuchSound.wav")->Empty());
    // The name is acceptable but the content is not WAV, so this failure comes from the decoder.
    // As with a missing file, the caller gets an empty clip and not null.
    EXPECT_TRUE(cache.Get("Sounds/Recipes/Skid.json")->Empty());
    EXPECT_TRUE(log.ContainsExactly("Audio clip \"Sounds/Recipes/Skid.json\" could not be loaded: not a RIFF/WAVE file"));
}

}  // namespace
}  // namespace rl::test
