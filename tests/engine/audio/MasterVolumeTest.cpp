#include <cmath>
#include <limits>

#include "tests/engine/audio/AudioWorld.h"

namespace rl::test {
namespace {

// Every kind of voice: 2D music, a 3D engine at a distance, a one-shot cue.
TEST_F(AudioWorld, MasterVolumeZeroSilencesEverythingAndOneRestoresIt) {
    Listener("AudioListener");
    AudioSource* music = Source("Music", "Sounds/MusicRace1.wav", {}, true);
    music->volume = 0.25f;
    AudioSource* engine = Source("Engine", "Sounds/EngineHigh.wav", {0, 0, 4}, true);
    engine->spatialBlend = 1;
    engine->minDistance = 2;
    AudioSource* cues = Source("Cues", "");
    Frames(1);
    music->Play();
    engine->Play();
    cues->PlayOneShot(AssetPath{"Sounds/MusicMenu.wav"}, 0.8f);
    Frames(1);
    const float musicGain = music->Output()->gain, engineGain = engine->Output()->gain;
    EXPECT_FLOAT_EQ(musicGain, 0.25f);
    EXPECT_FLOAT_EQ(engineGain, 0.5f);  // twice the minimum distance away

    audio->SetMasterVolume(0);  // takes effect at once: a pause must not let a frame of sound through
    EXPECT_EQ(music->Output()->gain, 0.0f);
    EXPECT_EQ(engine->Output()->gain, 0.0f);
    ASSERT_EQ(cues->OneShotCount(), 1u);
    EXPECT_EQ(cues->OneShotOutput(0).gain, 0.0f);
    // A sound started while muted is silent too, and stays muted over frames.
    AudioSource* late = Source("Late", "Sounds/Skid.wav", {1, 0, 0}, true);
    Frames(1);
    late->Play();
    EXPECT_EQ(late->Output()->gain, 0.0f);
    Frames(3);
    EXPECT_EQ(music->Output()->gain, 0.0f);
    EXPECT_EQ(cues->OneShotOutput(0).gain, 0.0f);
    EXPECT_TRUE(music->IsPlaying() && engine->IsPlaying() && late->IsPlaying());

    audio->SetMasterVolume(1);
    EXPECT_FLOAT_EQ(music->Output()->gain, musicGain);
    EXPECT_FLOAT_EQ(engine->Output()->gain, engineGain);
    EXPECT_FLOAT_EQ(late->Output()->gain, 1.0f);
    EXPECT_FLOAT_EQ(cues->OneShotOutput(0).gain, 0.8f);
}

TEST(MasterVolume, StaysWithinZeroAndOne) {
    struct Case {
        float set, expected;
    };
    const Case cases[] = {{0.3f, 0.3f}, {-1, 0}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0}};
    auto audio = AudioSystem::Create(AudioSystem::DeviceChoice::Null);
    for (const Case& c : cases) {
        audio->SetMasterVolume(c.set);
        EXPECT_EQ(audio->MasterVolume(), c.expected) << c.set;
    }
}

}  // namespace
}  // namespace rl::test
