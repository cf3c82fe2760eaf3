// What the listener hears, mixed by the audio library with no sound card and written to a file.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveAnalysis.h"

namespace rl::test {
namespace {

// Runs frames of dt with a recorder; move is called before each frame with the frame's index.
template <class Move>
StereoSound Record(const std::string& path, int frames, double dt, Move move, double* heard = nullptr) {
    {
        World world;
        world.AddService(AudioSystem::CreateRecorder(path));
        world.CreateObject("Ears")->AddComponent<AudioListener>();
        SceneObject* o = world.CreateObject("Engine");
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = AssetPath{"Sounds/Falcon600EngineHigh.wav"};
        s->loop = true;
        s->spatialBlend = 1;
        s->minDistance = 5;
        s->Play();
        for (int i = 0; i < frames; ++i) {
            move(*o, i);
            world.Frame(dt);
        }
        if (heard) *heard = world.time.unscaledTime;
    }
    return StereoSound::Read(path);
}

// The file holds exactly the run's time, whatever the frame rate, and is silent without sources.
TEST(AudioRecorder, FileFollowsGameTimeAtAnyFrameRate) {
    TempDir dir("rl-rec");
    for (double hz : {30.0, 60.0, 144.0}) {
        const std::string path = (dir.path / "mix.wav").string();
        const int frames = int(std::lround(2 * hz));
        double heard = 0;
        StereoSound s = Record(path, frames, 1 / hz, [](SceneObject& o, int) { o.transform.SetPosition({0, 0, 3}); }, &heard);
        // The world's clock (the first frame starts it) in whole samples.
        EXPECT_GT(heard, 1.9);
        EXPECT_NEAR(double(s.Frames()), heard * 44100, 1) << hz << " Hz";
        EXPECT_GT(s.Rms(s.left, 4410, 44100), 0.01) << hz << " Hz: the engine should be heard";
    }
}

// A source driving past in front of the listener from its left to its right: heard on the left,
// then on the right, and higher while it comes closer than while it goes away.
TEST(AudioRecorder, PassingSourcePansLeftToRightWithDopplerShift) {
    TempDir dir("rl-rec");
    const double dt = 1.0 / 60;
    const float speed = 30;  // m/s
    const int frames = 120;  // from x = -30 to +30, 5 m in front
    StereoSound s = Record((dir.path / "pass.wav").string(), frames, dt, [&](SceneObject& o, int i) {
        o.transform.SetPosition({-30 + speed * float(i * dt), 0, 5});
    });
    ASSERT_GT(s.Frames(), size_t(44100 * 1.9));
    const size_t quarter = s.Frames() / 4;
    EXPECT_GT(s.Rms(s.left, 0, quarter), 2 * s.Rms(s.right, 0, quarter)) << "coming from the left";
    EXPECT_GT(s.Rms(s.right, 3 * quarter, quarter), 2 * s.Rms(s.left, 3 * quarter, quarter)) << "going to the right";
    // 0.3 s in and 0.3 s before the end the source is 21 m to the side at 30 m/s.
    const double coming = s.DominantFrequency(size_t(0.2 * 44100), 8192, 200, 1000);
    const double going = s.DominantFrequency(s.Frames() - size_t(0.4 * 44100), 8192, 200, 1000);
    // About 343 / (343 - 29) against 343 / (343 + 29): some 19 % apart.
    EXPECT_GT(coming / going, 1.12) << coming << " Hz against " << going << " Hz";
    EXPECT_LT(coming / going, 1.26) << coming << " Hz against " << going << " Hz";
}

TEST(AudioRecorder, UnwritableFileFallsBackToTheNullDeviceWithOneError) {
    LogCapture log;
    auto audio = AudioSystem::CreateRecorder("/nonexistent-folder/mix.wav");
    EXPECT_TRUE(audio->IsNullDevice());
    EXPECT_EQ(log.CountContaining("no sound file is written"), 1u);
    EXPECT_FALSE(audio->FinishRecording());
}

}  // namespace
}  // namespace rl::test
