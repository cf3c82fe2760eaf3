/*
 * Checks the bike's sounds at three depths: the loop mix as a plain function, the start-up and
 * running sequence on a real template, and the skid from hand-made tyre figures. Two more tests
 * place a bike with missing sound parts beside the real one and check the log and what still
 * plays. The rig's constructor already runs a first frame, so sounds begin and set-up lines are
 * logged before a test's first step, and a log capture has to be declared before its rig.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/vehicle/BikeAudio.h"
#include "tests/game/vehicle/BikeRig.h"
#include "tests/support/LogCapture.h"

namespace Pelotan::test {
namespace {

TEST(BikeAudio, LoopsCrossFadeWithTheEngineSpeed) {
    struct Case {
        float r, idlePitch, idleVolume, highPitch, highVolume;
    };
    // With a = |r|, a row is idle pitch 1 + a, idle volume 1 - a, and a for both high values: r =
    // -0.25 gives 1.25, 0.75, 0.25 and 0.25. NaN has to give the standing mix; EXPECT_FLOAT_EQ
    // fails on a NaN, so one leaking into the mix is caught.
    const Case cases[] = {
        {0, 1, 1, 0, 0},            // standing: the running loop alone at its own pitch
        {0.5f, 1.5f, 0.5f, 0.5f, 0.5f},
        {1, 2, 0, 1, 1},            // at the top: the high loop alone at its own pitch
        {-0.25f, 1.25f, 0.75f, 0.25f, 0.25f},  // rolling back counts by size
        {std::numeric_limits<float>::quiet_NaN(), 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        BikeAudio::Mix m = BikeAudio::MixFor(c.r);
        EXPECT_FLOAT_EQ(m.idlePitch, c.idlePitch) << c.r;
        EXPECT_FLOAT_EQ(m.idleVolume, c.idleVolume) << c.r;
        EXPECT_FLOAT_EQ(m.highPitch, c.highPitch) << c.r;
        EXPECT_FLOAT_EQ(m.highVolume, c.highVolume) << c.r;
    }
}

// On a real template: the start-up sound first, a second later the two loops; a restart pulse
// starts the sequence again.
TEST(BikeAudio, StartsWithTheStartUpSoundThenRunsTheLoops) {
    BikeRig rig("Kestrel250");
    auto* audio = rig.bike->GetComponent<BikeAudio>();
    ASSERT_NE(audio, nullptr);
    rl::AudioSource* engine = audio->engineSource.Get();
    rl::AudioSource* high = audio->highRPMAudio.Get();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(audio->skidSound.Get(), nullptr);
    EXPECT_NE(engine, high);
    EXPECT_EQ(engine, rig.bike->GetComponent<rl::AudioSource>()) << "the engine is the bike's first source";
    EXPECT_EQ(engine->OneShotCount(), 1u);
    EXPECT_FALSE(high->IsPlaying());
    EXPECT_EQ(high->spatialBlend, 1);
    EXPECT_EQ(audio->skidSound->spatialBlend, 1);

    // Just past the one second after which the loops take over from the start-up sound.
    rig.RunSeconds(1.1f);
    EXPECT_EQ(engine->clip.path, "Sounds/Kestrel250EngineIdle.wav");
    EXPECT_TRUE(engine->loop);
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_TRUE(high->IsPlaying());
    EXPECT_EQ(high->clip.path, "Sounds/Kestrel250EngineHigh.wav");

    // Up for a single step, so one restart is asked for; the 0.5 s and 0.6 s runs below then end
    // on either side of the one-second change-over.
    rig.hub->restartBike = true;
    rig.Step();
    rig.hub->restartBike = false;
    EXPECT_EQ(engine->OneShotCount(), 1u) << "the start-up sound again";
    rig.RunSeconds(0.5f);
    EXPECT_EQ(engine->OneShotCount(), 1u);
    rig.RunSeconds(0.6f);
    EXPECT_TRUE(engine->IsPlaying());
}

// The skid follows the tyres: never at walking pace, on while the rear slides or the front locks,
// and off as soon as either one ends (they share one source).
TEST(BikeAudio, SkidFollowsRearSlideAndFrontLock) {
    BikeRig rig("Kestrel250");
    auto* audio = rig.bike->GetComponent<BikeAudio>();
    ASSERT_NE(audio, nullptr);
    rl::AudioSource* skid = audio->skidSound.Get();
    ASSERT_NE(skid, nullptr);
    struct Step {
        float stiffness, brake, speed;
        bool rear, front, playing;
        const char* what;
    };
    const float lock = 14;
    // The rows feed one component in order, so a silent row also has to end what the row before it
    // began: stiffness 0.5 ends the slide, a brake of 13.9 against 14 ends the front lock, and 0.5
    // km/h ends both. The world does not step between rows, so these figures alone decide.
    const Step steps[] = {
        {0.4f, 0, 1, false, false, false, "sliding at 1 km/h is silent"},
        {0.4f, 0, 1.5f, true, false, true, "sliding above 1 km/h"},
        {0.5f, 0, 30, false, false, false, "grip back at exactly 0.5"},
        {1, lock, 30, false, true, true, "front brake at the locking torque"},
        {1, lock - 0.1f, 30, false, false, false, "brake eased"},
        {0.2f, lock, 30, true, true, true, "both at once"},
        {0.2f, lock, 0.5f, false, false, false, "stopped: both end"},
    };
    for (const Step& s : steps) {
        WheelSlip slip;
        slip.rearSidewaysStiffness = s.stiffness;
        slip.frontBrakeTorque = s.brake;
        slip.frontLockTorque = lock;
        slip.speed = s.speed;
        audio->UpdateSkid(slip);
        EXPECT_EQ(audio->isSkidingRear, s.rear) << s.what;
        EXPECT_EQ(audio->isSkidingFront, s.front) << s.what;
        EXPECT_EQ(skid->IsPlaying(), s.playing) << s.what;
    }
}

// A bike whose template lacks its sound parts rides on silently and says once what is missing.
TEST(BikeAudio, MissingSoundPartsLogOneLineAndStaySilent) {
    rl::test::LogCapture log;
    BikeRig rig("Kestrel250", true, [](rl::World& w) {
        rl::SceneObject* bare = w.CreateObject("Bare");
        bare->AddComponent<controlHub>();
        bare->AddComponent<BikeController>();
        bare->AddComponent<BikeAudio>();
    });
    // Runs past the second at which the loops would start, so a repeated warning would raise the
    // count below.
    rig.RunSeconds(1.5f);
    rl::SceneObject* bare = rig.world->FindByName("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(log.CountContaining("BikeAudio on \"Bare\""), 1u);
    EXPECT_TRUE(log.Contains("no engine audio source, highRPMAudio, engineStartSound, IdleRPM, skid; the bike rides silently"));
    EXPECT_EQ(bare->GetComponent<rl::AudioSource>(), nullptr) << "nothing is added to a silent bike";
    // The name is left without its closing quote so that it also matches if the spawned bike's
    // name carries a suffix.
    EXPECT_EQ(log.CountContaining("BikeAudio on \"Kestrel250"), 0u) << "the real template has everything";
}

TEST(BikeAudio, MissingClipsAreNamedAndTheRestStillPlays) {
    rl::test::LogCapture log;
    BikeRig rig("Kestrel250", true, [](rl::World& w) {
        rl::SceneObject* o = w.CreateObject("NoClips");
        o->AddComponent<controlHub>();
        o->AddComponent<BikeController>();
        auto* engine = o->AddComponent<rl::AudioSource>();
        // With playOnAwake off, a source that plays later was started by BikeAudio. The test never
        // sets engineSource: this source is added first, and the component has to find it by
        // itself.
        engine->playOnAwake = false;
        auto* high = o->AddComponent<rl::AudioSource>();
        high->playOnAwake = false;
        auto* a = o->AddComponent<BikeAudio>();
        a->highRPMAudio = high;
        a->IdleRPM = rl::AssetPath{"Sounds/Kestrel250EngineIdle.wav"};
    });
    rig.RunSeconds(1.2f);
    EXPECT_EQ(log.CountContaining("BikeAudio on \"NoClips\""), 1u);
    EXPECT_TRUE(log.Contains("no engineStartSound, skid; those sounds stay silent"));
    auto* a = rig.world->FindByName("NoClips")->GetComponent<BikeAudio>();
    EXPECT_TRUE(a->engineSource->IsPlaying()) << "the running loop still plays";
}

}  // namespace
}  // namespace Pelotan::test
