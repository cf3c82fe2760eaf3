// The engine as heard: the bike's own sound, mixed by the audio library into a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "game/vehicle/BikeAudio.h"
#include "tests/game/vehicle/BikeRig.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaveAnalysis.h"

namespace Pelotan::test {
namespace {

// Full throttle from standing on a flat road, heard from the rider's seat.
TEST(BikeVoice, PitchRisesThroughEachGearAndDropsAtEveryShift) {
    rl::test::TempDir dir("rl-voice");
    const std::string path = (dir.path / "ride.wav").string();
    struct Sample {
        double t;
        int gear;
        float r;  // engine speed share
    };
    std::vector<Sample> samples;
    {
        BikeRig rig("Kestrel250", true, [&](rl::World& w) { w.AddService(rl::AudioSystem::CreateRecorder(path)); });
        rl::SceneObject* ears = rig.world->CreateObject("Ears", &rig.bike->transform);
        ears->transform.SetLocalPosition({0, 1.2f, -0.3f});
        ears->AddComponent<rl::AudioListener>();
        rig.RunSeconds(1.5f);  // the start-up sound, then idling
        rig.hub->gas = 1 / kPedalScale;
        for (int i = 0; i < 600; ++i) {
            rig.Step();
            samples.push_back({rig.world->time.gameTime, rig.controller->CurrentGear,
                               rig.controller->EngineRPM / rig.controller->MaxEngineRPM});
        }
    }
    rl::test::StereoSound s = rl::test::StereoSound::Read(path);
    ASSERT_GT(s.Frames(), size_t(13 * 44100));
    // Pitch of the 4096 samples (93 ms) ending just before time t.
    auto pitchBefore = [&](double t) { return s.DominantFrequency(size_t(t * s.rate) - 4096, 4096, 25, 400); };
    auto pitchAfter = [&](double t) { return s.DominantFrequency(size_t(t * s.rate), 4096, 25, 400); };
    // Over three windows a shift apart: one window may lock on to the loop's octave.
    auto median = [](double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); };
    auto pitchJustBefore = [&](double t) { return median(pitchBefore(t), pitchBefore(t - 0.04), pitchBefore(t - 0.08)); };
    auto pitchJustAfter = [&](double t) { return median(pitchAfter(t), pitchAfter(t + 0.04), pitchAfter(t + 0.08)); };
    int shifts = 0, risingGears = 0;
    size_t start = 0;
    for (size_t i = 1; i <= samples.size(); ++i) {
        if (i < samples.size() && samples[i].gear == samples[start].gear) continue;
        const double from = samples[start].t, to = samples[i - 1].t;
        // Where the engine speed rose by a fifth or more (the top gear may stop climbing near top speed),
        // the pitch rises with it.
        const auto at = [&](double t) {
            return std::find_if(samples.begin(), samples.end(), [&](const Sample& x) { return x.t >= t; })->r;
        };
        if (to - from > 0.6 && at(to - 0.1) > 1.2f * at(from + 0.15)) {
            ++risingGears;
            const double early = pitchAfter(from + 0.1), late = pitchBefore(to - 0.05);
            const double rise = at(to - 0.1) / at(from + 0.15);
            EXPECT_GT(late, early * 1.1)
                << "gear " << samples[start].gear + 1 << " from " << from << " s to " << to << " s, engine x" << rise;
        }
        if (i < samples.size() && samples[i].gear > samples[start].gear) {
            ++shifts;
            const double t = samples[i].t;
            EXPECT_LT(pitchJustAfter(t + 0.04), pitchJustBefore(t - 0.02) * 0.92) << "shift to gear " << samples[i].gear + 1 << " at " << t << " s";
        }
        start = i;
    }
    EXPECT_GE(shifts, 3) << "the run should reach fourth gear";
    EXPECT_GE(risingGears, 3);
}

}  // namespace
}  // namespace Pelotan::test
