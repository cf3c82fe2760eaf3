/*
 * Covers sounds that are started and then forgotten, in both forms: a temporary object placed at a
 * point, and clips layered over a source that may be playing its own. Frames are stepped by a
 * fixed amount and the tests check on which frame the object or the layered clip is gone.
 */
#include "tests/engine/audio/AudioWorld.h"

namespace rl::test {
namespace {

struct OneShotCase {
    const char* clip;
    float pitch;
};

// Joins the audio fixture with the parameter interface, so each clip and pitch pair runs in a
// world of its own.
class OneShotAtPoint : public AudioWorld, public ::testing::WithParamInterface<OneShotCase> {};

// The temporary object lives exactly as long as the clip plays at its pitch, and not a frame more.
TEST_P(OneShotAtPoint, IsDestroyedAfterTheClipsLength) {
    const OneShotCase c = GetParam();
    Frames(1);
    double start = world.time.gameTime;
    AudioSource* s = AudioSource::PlayClipAtPoint(world, AssetPath{c.clip}, {3, 0, 4}, 0.5f, c.pitch);
    ASSERT_NE(s, nullptr);
    // Pitch scales playing time: at 2 the clip lasts half its length, at 0.5 twice.
    double length = s->ClipLength() / c.pitch;
    ASSERT_GT(length, 0.05);
    EXPECT_EQ(s->Object().Name(), "One shot audio");
    EXPECT_EQ(s->spatialBlend, 1.0f);
    EXPECT_TRUE(s->IsPlaying());

    // Looks one frame ahead and runs only frames that end before the clip does. For a length of
    // 0.1 s that is five frames, and the sixth, run after the loop, must remove the object. The
    // 1e-9 keeps rounding from adding a pass when the length is a whole number of frames.
    while (world.time.gameTime - start + kFrame < length - 1e-9) {
        Frames(1);
        ASSERT_NE(world.FindByName("One shot audio"), nullptr) << "gone early at " << world.time.gameTime - start;
    }
    Frames(1);
    EXPECT_EQ(world.FindByName("One shot audio"), nullptr) << "still there at " << world.time.gameTime - start;
}

INSTANTIATE_TEST_SUITE_P(Clips, OneShotAtPoint,
                         ::testing::Values(OneShotCase{"Sounds/CountdownBeep.wav", 1}, OneShotCase{"Sounds/CrashThump1.wav", 2},
                                           OneShotCase{"Sounds/ButtonClick.wav", 0.5f}));

TEST_F(AudioWorld, OneShotOfAMissingClipIsGoneAtTheEndOfTheFrame) {
    LogCapture log;
    Frames(1);
    AudioSource::PlayClipAtPoint(world, AssetPath{"Sounds/NoSuchSound.wav"}, {});
    // The object is made even though its clip is missing; the next frame clears it away.
    EXPECT_NE(world.FindByName("One shot audio"), nullptr);
    Frames(1);
    EXPECT_EQ(world.FindByName("One shot audio"), nullptr);
    EXPECT_TRUE(log.Contains("Asset not found: \"Sounds/NoSuchSound.wav\""));
}

// PlayOneShot layers a clip over the source's own clip; Stop ends both.
TEST_F(AudioWorld, PlayOneShotOverlaysTheClipAndEndsOnItsOwn) {
    AudioSource* s = Source("Engine", "Sounds/EngineIdle.wav", {}, true);
    Frames(1);
    s->Play();
    s->PlayOneShot(AssetPath{"Sounds/CountdownBeep.wav"}, 0.5f);
    s->PlayOneShot(AssetPath{"Sounds/CountdownBeep.wav"});
    EXPECT_EQ(s->OneShotCount(), 2u);
    // 0.32 s is 19.2 frames, cut to 19, and two more make 21 frames or 0.35 s. The source's own
    // clip loops, so it must still be playing afterwards.
    Frames(int(0.32 / kFrame) + 2);
    EXPECT_EQ(s->OneShotCount(), 0u);
    EXPECT_TRUE(s->IsPlaying());
    // Started again so that Stop has both the looping clip and a layered one to end.
    s->PlayOneShot(AssetPath{"Sounds/CountdownBeep.wav"});
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->OneShotCount(), 0u);
}

}  // namespace
}  // namespace rl::test
