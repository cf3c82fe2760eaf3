/*
 * Drives particle systems by hand with fixed time steps and compares counts and positions with
 * worked values. The fixture clears its system and gives it simple settings, which the tests then
 * override before they call Play or Emit. The last test goes through World's frames instead, to
 * cover starting on enable and stopping with the time scale.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace rl {
namespace {

struct ParticleFixture : ::testing::Test {
    World world;
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        ps = world.CreateObject("Dust")->AddComponent<ParticleSystem>();
        // Adding the component to an active object may already have started it; this also clears
        // its particles, so each test begins from none.
        ps->Stop(true);
        ps->startLifetime = 1;
        ps->startSpeed = 2;
        // With no spread the particles fly straight ahead, so after half a second at speed 2 they
        // are exactly 1 away.
        ps->coneAngle = 0;
    }
};

TEST_F(ParticleFixture, EmitRespectsTheCapAndParticlesDieAtTheEndOfLife) {
    ps->maxParticles = 5;
    ps->Emit(8);
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->Simulate(0.5f);
    ASSERT_EQ(ps->ParticleCount(), 5);
    // Straight along the object's forward at startSpeed.
    EXPECT_NEAR(ps->Particles()[0].position.z, 1.0f, 1e-5);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleFixture, EmissionRateAccumulatesAcrossFramesAndStopsWithStop) {
    ps->emissionRate = 10;
    ps->startLifetime = 100;
    ps->Play();
    // Each step is worth 10/60 of a particle, so the fractions must be carried over: 30 steps make
    // 5.
    for (int i = 0; i < 30; ++i) ps->Simulate(1.0f / 60.0f);  // half a second
    EXPECT_EQ(ps->ParticleCount(), 5);
    ps->Stop();
    ps->Simulate(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 5) << "stopping keeps the live particles";
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleFixture, OneShotSystemsEmitForTheirDurationOnly) {
    ps->looping = false;
    ps->duration = 0.5f;
    ps->emissionRate = 10;
    ps->startLifetime = 100;
    ps->Play();
    // One step runs far past the end, yet only the first 0.5 seconds count: 10 per second gives 5,
    // not 20.
    ps->Simulate(2.0f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleFixture, ColourAndSizeMoveFromStartToEndOverLife) {
    ps->startColor = {1, 0.5f, 0, 1};
    ps->endColor = {0, 0.5f, 1, 0};
    ps->startSize = 1;
    ps->endSize = 3;
    Color mid = ps->ColorAt(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
    EXPECT_FLOAT_EQ(ps->SizeAt(0.25f), 1.5f);
    // An age beyond the end of life is held at the end size; extending the line would give 5.
    EXPECT_FLOAT_EQ(ps->SizeAt(2.0f), 3.0f);
}

TEST_F(ParticleFixture, PlaysOnEnableInTheFrameAndPausesWithTime) {
    SceneObject* o = world.CreateObject("Smoke");
    // The object is off while the settings are made, so that enabling it is what starts the
    // system.
    o->SetActive(false);
    auto* smoke = o->AddComponent<ParticleSystem>();
    smoke->emissionRate = 60;
    smoke->startLifetime = 100;
    o->SetActive(true);
    EXPECT_TRUE(smoke->IsPlaying());
    world.Frame(0);
    for (int i = 0; i < 6; ++i) world.Frame(1.0 / 60.0);
    EXPECT_EQ(smoke->ParticleCount(), 6);
    world.time.SetTimeScale(0);
    for (int i = 0; i < 6; ++i) world.Frame(1.0 / 60.0);
    EXPECT_EQ(smoke->ParticleCount(), 6) << "paused game, frozen smoke";
}

}  // namespace
}  // namespace rl
