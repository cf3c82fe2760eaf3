#include <gtest/gtest.h>

#include "engine/audio/SpatialMix.h"

namespace rl {
namespace {

TEST(SpatialMix, DistanceGainFallsOffBetweenMinAndMaxDistance) {
    struct Case {
        float distance, minDistance, maxDistance, gain;
    };
    const Case cases[] = {
        {0.5f, 1, 500, 1},       // inside the minimum distance: full volume
        {2, 1, 500, 0.5f},       // twice the minimum: half
        {30, 3, 500, 0.1f},
        {1000, 1, 100, 0.01f},   // beyond the maximum it stops falling
        {5, 0, 500, 0.002f},     // a zero minimum is treated as 1 cm, not a division by zero
        {5, 4, 2, 1},            // a maximum below the minimum: nothing to fall over
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SpatialMix::DistanceGain(c.distance, c.minDistance, c.maxDistance), c.gain, 1e-6f)
            << c.distance << " " << c.minDistance << " " << c.maxDistance;
}

TEST(SpatialMix, SpatialBlendGoesFrom2DTo3D) {
    ListenerPose ears;
    SourceSettings s;
    s.position = {4, 0, 0};
    s.volume = 0.8f;
    s.minDistance = 1;
    struct Case {
        float blend, gain;
        Vector3 direction;
    };
    const Case cases[] = {
        {0, 0.8f, {0, 0, 0}},                   // 2D: centred, no distance fall-off
        {1, 0.2f, {1, 0, 0}},                   // 3D: hard right, a quarter at four times the minimum
        {0.5f, 0.5f, {0.7071f, 0, 0.7071f}},    // half way: half-attenuated, pulled towards the front
        {3, 0.2f, {1, 0, 0}},                   // clamped to 1
    };
    for (const Case& c : cases) {
        s.spatialBlend = c.blend;
        VoiceParams p = SpatialMix::Resolve(s, ears, 1);
        EXPECT_NEAR(p.gain, c.gain, 1e-5f) << c.blend;
        EXPECT_NEAR(p.direction.x, c.direction.x, 1e-4f) << c.blend;
        EXPECT_NEAR(p.direction.z, c.direction.z, 1e-4f) << c.blend;
    }
}

TEST(SpatialMix, MuteAndMasterVolumeScaleTheGain) {
    SourceSettings s;
    s.volume = 0.5f;
    EXPECT_FLOAT_EQ(SpatialMix::Resolve(s, {}, 0.5f).gain, 0.25f);
    s.mute = true;
    EXPECT_EQ(SpatialMix::Resolve(s, {}, 1).gain, 0.0f);
    s.mute = false;
    s.volume = 7;  // volumes above 1 are held at 1
    EXPECT_FLOAT_EQ(SpatialMix::Resolve(s, {}, 1).gain, 1.0f);
    s.pitch = -2;  // no reverse playback
    EXPECT_EQ(SpatialMix::Resolve(s, {}, 1).pitch, 0.0f);
}

}  // namespace
}  // namespace rl
