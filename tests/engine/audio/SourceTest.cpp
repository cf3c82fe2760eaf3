/*
 * Checks how a source plays over time: pitch and volume changes, the end of a clip, looping,
 * pausing, waking with its object, being disabled and changing clip. Tests set public fields or
 * call the source between frames, or from a component during update, then compare its output and
 * clip position with values worked out from the frame time. The last test uses a plain world in
 * place of the fixture, to see which audio system a source gets by default.
 */
#include <cmath>

#include "tests/engine/audio/AudioWorld.h"

namespace rl::test {
namespace {

// Drives a source the way the bike's engine sound does: new pitch and volume every frame.
class Throttle : public Component {
    RL_COMPONENT(Throttle)
public:
    AudioSource* source = nullptr;
    std::vector<std::pair<float, float>> perFrame;  // pitch, volume
    size_t frame = 0;
    // Play comes before the first pitch and volume are set, so values written later in the same
    // update must still reach that frame's output. Once the list runs out, the source keeps the
    // last pair.
    void OnUpdate() override {
        if (frame == 0) source->Play();
        if (frame < perFrame.size()) {
            source->pitch = perFrame[frame].first;
            source->volume = perFrame[frame].second;
        }
        ++frame;
    }
};

TEST_F(AudioWorld, PitchAndVolumeSetEachFrameAreWhatTheSourcePlaysWith) {
    AudioSource* s = Source("Engine", "Sounds/EngineIdle.wav", {}, true);
    auto* throttle = s->Object().AddComponent<Throttle>();
    throttle->source = s;
    throttle->perFrame = {{1.0f, 1.0f}, {1.25f, 0.8f}, {1.5f, 0.5f}, {2.0f, 0.0f}, {0.0f, 0.3f}, {1.75f, 1.0f}};
    // Frame 0 adds nothing, frame 1 adds 1.25 / 60 = 0.0208 s and frame 2 adds 1.5 / 60 = 0.025 s.
    // Volume 0 in frame 3 does not stop the clip from advancing, while pitch 0 in frame 4 holds it
    // in place without ending playback.
    double expectedTime = 0;
    for (size_t i = 0; i < throttle->perFrame.size(); ++i) {
        Frames(1);
        const VoiceParams* out = s->Output();
        ASSERT_NE(out, nullptr);
        EXPECT_FLOAT_EQ(out->pitch, throttle->perFrame[i].first) << "frame " << i;
        EXPECT_FLOAT_EQ(out->gain, throttle->perFrame[i].second) << "frame " << i;
        // From the frame after it started, the clip moves on by the frame's time at the frame's pitch.
        if (i > 0) expectedTime += kFrame * throttle->perFrame[i].first;
        EXPECT_NEAR(s->Time(), expectedTime, 1e-4) << "frame " << i;
    }
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioWorld, AClipPlaysOnceOrLoops) {
    AudioSource* once = Source("Once", "Sounds/CountdownBeep.wav");
    AudioSource* looped = Source("Looped", "Sounds/CountdownBeep.wav", {}, true);
    Frames(1);
    once->Play();
    looped->Play();
    float length = once->ClipLength();
    // Rounded up to cover the whole clip, with one frame to spare because time starts to count
    // only after the starting frame.
    Frames(int(std::ceil(length / kFrame)) + 1);
    EXPECT_FALSE(once->IsPlaying());
    // A clip that has run out goes back to position 0 and does not stay at its end. The looping
    // one wraps instead, so its time stays below the length.
    EXPECT_EQ(once->Time(), 0.0f);
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_LT(looped->Time(), length);
}

TEST_F(AudioWorld, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioSource* s = Source("Music", "Sounds/MusicMenu.wav");
    Frames(1);
    s->Play();
    Frames(30);
    s->Pause();
    // Saved right after pausing; the 30 frames that follow must not move it.
    float held = s->Time();
    Frames(30);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    EXPECT_FLOAT_EQ(s->Time(), held);
    s->UnPause();
    Frames(30);
    EXPECT_TRUE(s->IsPlaying());
    // Resumed between frames: it goes on from the next frame's time.
    EXPECT_NEAR(s->Time(), held + 29 * kFrame, 1e-4);
}

TEST_F(AudioWorld, PlayOnWakePlaysWhenTheObjectBecomesActive) {
    SceneObject* o = world.CreateObject("Radio");
    // Switched off before the source is added, so the source cannot wake until the object is
    // turned on.
    o->SetActive(false);
    // Added directly because the fixture's Source helper turns playOnAwake off, and this test
    // relies on the default.
    auto* s = o->AddComponent<AudioSource>();
    s->clip = AssetPath{"Sounds/Wind.wav"};
    Frames(1);
    EXPECT_FALSE(s->IsPlaying());
    o->SetActive(true);
    // No frame is run in between: activating the object starts the sound at once, and deactivating
    // it stops the sound just as directly.
    EXPECT_TRUE(s->IsPlaying());
    o->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioWorld, ADisabledSourceRefusesToPlay) {
    LogCapture log;
    AudioSource* s = Source("Horn", "Sounds/StartCue.wav");
    s->SetEnabled(false);
    // The refusal comes from Play itself, with one log message and no frame needed.
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.ContainsExactly("Audio: cannot play on the disabled audio source of \"Horn\""));
}

TEST_F(AudioWorld, ChangingTheClipStopsTheOldOne) {
    AudioSource* s = Source("Wheel", "Sounds/Skid.wav", {}, true);
    Frames(1);
    s->Play();
    Frames(2);
    // Only the field changes here, and the old clip is checked after the next frame. A new clip
    // does not start by itself; it needs its own Play.
    s->clip = AssetPath{"Sounds/Wind.wav"};
    Frames(1);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->ClipLength(), 3.0f);
}

TEST(AudioSystemOfWorld, AWorldWithoutAudioGetsTheNullDevice) {
    World world;
    auto* s = world.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->clip = AssetPath{"Sounds/ButtonClick.wav"};
    s->Play();
    // The test never adds an audio system, yet one must exist by now, after the source was added
    // and told to play.
    ASSERT_NE(world.Service<AudioSystem>(), nullptr);
    EXPECT_TRUE(world.Service<AudioSystem>()->IsNullDevice());
    EXPECT_TRUE(s->IsPlaying());
}

}  // namespace
}  // namespace rl::test
