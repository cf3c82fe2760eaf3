// Renders through OpenAL Soft's wave-file backend and listens to the result: the real mixer, no
// sound card. OpenAL reads its configuration once per process, so these tests have their own
// executable and set the configuration before the first device opens.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>
#include <unistd.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "tests/support/WaveAnalysis.h"

namespace rl::test {
namespace {

namespace fs = std::filesystem;

// Samples scaled to the range -1 to just under 1, one entry per channel and frame, so both vectors
// have the same length. Both are empty when no wave device could be opened, which is what the skip
// macro looks for.
struct Stereo {
    std::vector<double> left, right;
};

// All tests of the suite write to the same output_ path, so Render copies the samples out before
// the next render can replace them.
class WaveOutput : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the settings are in place before any
    // Render opens a device. The process id in the folder name keeps test processes running at the
    // same time out of each other's files.
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("rl_wave_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        output_ = dir_ / "mix.wav";
        fs::path conf = dir_ / "alsoft.conf";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a device can read it. The format matches the code below: 16-bit samples for the division
        // by 32768, and 44100 Hz for the frequency measurement. Dither would add noise and break
        // the test for exact silence.
        std::ofstream(conf) << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\nhrtf=false\ndither=false\n"
                            << "[wave]\nfile=" << output_.string() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite() {
        // With an error code, a folder that cannot be removed is ignored instead of throwing out
        // of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Plays what setUp puts in the world for about a second of real time and reads the file back.
    template <class SetUp>
    Stereo Render(SetUp setUp) {
        {
            // The enclosing block ends the world, and the audio device with it, before the file is
            // read: OpenAL Soft fills in the sizes in the wave header when the device closes.
            World world;
            AudioSystem* audio = world.AddService(AudioSystem::Create(AudioSystem::DeviceChoice::Default));
            if (audio->IsNullDevice()) return {};
            world.CreateObject("AudioListener")->AddComponent<AudioListener>();
            setUp(world, *audio);
            // No frames run after these two. The looping sources keep sounding through the sleep
            // because the mixer thread needs no further calls.
            world.Frame(0);
            world.Frame(1.0 / 60);
            // The wave writer mixes in real time on its own thread.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
        std::ifstream in(output_, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        AudioClip clip;
        std::string error;
        EXPECT_TRUE(WavFile::Decode(bytes, clip, error)) << error;
        EXPECT_EQ(clip.channels, 2);
        Stereo s;
        // Samples alternate left, right. Testing i + 1 drops an unpaired last sample and is also
        // correct for an empty clip, where size() - 1 would wrap around. A sample of -32768
        // becomes -1.0.
        for (size_t i = 0; i + 1 < clip.samples.size(); i += 2) {
            s.left.push_back(clip.samples[i] / 32768.0);
            s.right.push_back(clip.samples[i + 1] / 32768.0);
        }
        return s;
    }

    // Play is called here, after the settings are made, so the source is already started when
    // Render runs its first frame. The world owns the returned source, so the pointer must not be
    // used once Render has returned.
    static AudioSource* Loop(World& world, const char* clip, const Vector3& at, float blend, float pitch = 1) {
        SceneObject* o = world.CreateObject("Source");
        o->transform.SetPosition(at);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = AssetPath{clip};
        s->loop = true;
        s->spatialBlend = blend;
        s->pitch = pitch;
        s->Play();
        return s;
    }

    // Root mean square from index from to the end; callers pass 4410 to leave out the first 0.1 s.
    // A start at or past the end gives 0, which avoids both a division by zero and an unsigned
    // wrap-around. For {3, 4} from 0 it is sqrt(25 / 2), about 3.54.
    static double Rms(const std::vector<double>& v, size_t from) {
        double sum = 0;
        for (size_t i = from; i < v.size(); ++i) sum += v[i] * v[i];
        return v.size() > from ? std::sqrt(sum / double(v.size() - from)) : 0;
    }

    static inline fs::path dir_, output_;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test body itself.
#define SKIP_WITHOUT_WAVE_OUTPUT(mix)                                                             \
    if ((mix).left.empty()) GTEST_SKIP() << "OpenAL Soft's wave-file output is not available here"

// Strongest frequency between 20 Hz and 5 kHz over the middle 32768 samples.
double DominantFrequency(const std::vector<double>& left, const std::vector<double>& right, double rate) {
    // The window is about 0.74 s long. One second of 44100 samples starts it at (44100 - 32768) /
    // 2 = 5666, clear of the start and the end; a recording no longer than the window starts at 0.
    const size_t n = 32768;
    const size_t from = left.size() > n ? (left.size() - n) / 2 : 0;
    const StereoSound sound{left, right, int(rate)};
    return sound.DominantFrequency(from, n, 20, 5000);
}

TEST_F(WaveOutput, ASourceHardRightIsLouderOnTheRight) {
    Stereo mix = Render([](World& w, AudioSystem&) { Loop(w, "Sounds/EngineIdle.wav", {5, 0, 0}, 1); });
    SKIP_WITHOUT_WAVE_OUTPUT(mix);
    ASSERT_GT(mix.left.size(), 22050u) << "less than half a second was rendered";
    double left = Rms(mix.left, 4410), right = Rms(mix.right, 4410);
    // This floor keeps the ratio below from being judged on near silence.
    EXPECT_GT(right, 0.01);
    EXPECT_GT(right, 4 * left) << "left " << left << ", right " << right;
    std::printf("hard right: RMS left %.5f, right %.5f\n", left, right);
}

// Spatial blend 0 makes the source 2D, so distance and direction play no part and pitch is the
// only difference between the two renders. The 36000 sample minimum exceeds the 32768 sample
// window of the measurement.
TEST_F(WaveOutput, DoublingThePitchDoublesTheEnginesDominantFrequency) {
    double f[2];
    for (int i = 0; i < 2; ++i) {
        Stereo mix = Render([i](World& w, AudioSystem&) { Loop(w, "Sounds/EngineIdle.wav", {}, 0, float(i + 1)); });
        SKIP_WITHOUT_WAVE_OUTPUT(mix);
        ASSERT_GT(mix.left.size(), 36000u) << "not enough was rendered to measure";
        f[i] = DominantFrequency(mix.left, mix.right, 44100);
    }
    // Also guards the division in the next check against a zero frequency.
    EXPECT_GT(f[0], 30);
    EXPECT_NEAR(f[1] / f[0], 2.0, 0.05) << "pitch 1: " << f[0] << " Hz, pitch 2: " << f[1] << " Hz";
    std::printf("dominant frequency: pitch 1 %.2f Hz, pitch 2 %.2f Hz\n", f[0], f[1]);
}

TEST_F(WaveOutput, MasterVolumeZeroRendersSilence) {
    Stereo mix = Render([](World& w, AudioSystem& audio) {
        audio.SetMasterVolume(0);
        // Both sources, one 2D and one 3D, must really be playing. Otherwise the silence would
        // prove nothing about the master volume.
        EXPECT_TRUE(Loop(w, "Sounds/MusicRace1.wav", {}, 0)->IsPlaying());
        EXPECT_TRUE(Loop(w, "Sounds/EngineHigh.wav", {2, 0, 1}, 1)->IsPlaying());
    });
    SKIP_WITHOUT_WAVE_OUTPUT(mix);
    ASSERT_GT(mix.left.size(), 22050u);
    // Neither level can be negative, so the sum is zero only if both are. Measuring from sample 0
    // also catches a click at the start.
    EXPECT_EQ(Rms(mix.left, 0) + Rms(mix.right, 0), 0.0);
}

}  // namespace
}  // namespace rl::test
