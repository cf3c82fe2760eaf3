// The replay's recording step and playback frame for a field of six bikes, and the recording's size.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/Statistics.h"
#include "game/replay/ReplayManager.h"
#include "game/vehicle/controlHub.h"

using namespace Pelotan;

namespace {

constexpr int kBikes = 6;

struct Field {
    rl::World world;
    ReplayManager* replay = nullptr;
    std::vector<rl::SceneObject*> bikes;
    double t = 0;

    Field() {
        world.MakeCurrent();
        replay = world.CreateObject("RaceManager")->AddComponent<ReplayManager>();
        std::vector<Statistics*> stats;
        for (int i = 0; i < kBikes; ++i) {
            rl::SceneObject* b = world.CreateObject("Bike" + std::to_string(i));
            b->AddComponent<rl::Rigidbody>();
            b->AddComponent<controlHub>();
            stats.push_back(b->AddComponent<Statistics>());
            bikes.push_back(b);
        }
        replay->GetRacersAndStartRecording(stats);
    }
    // Riding round a 300 m circle with the suspension working, the rider steering and leaning.
    void Move() {
        t += 0.02;
        for (int i = 0; i < kBikes; ++i) {
            const double a = (t * 38 + i * 9) / 300;
            rl::Transform& tr = bikes[size_t(i)]->transform;
            tr.SetPositionAndRotation({float(300 * std::sin(a)), float(0.015 * std::sin(t * 11 + i)), float(300 * std::cos(a))},
                                      rl::Quaternion::Euler(float(std::sin(t * 5 + i) * 1.5), float(a * 57.29578 + 90),
                                                            float(-25 + 6 * std::sin(t * 0.9 + i))));
            auto* hub = bikes[size_t(i)]->GetComponent<controlHub>();
            hub->gas = 0.6f + 0.3f * float(std::sin(t * 0.7 + i));
            hub->Horizontal = 0.3f * float(std::sin(t * 1.9 + i));
        }
    }
};

void BM_RecordStep(benchmark::State& state) {
    Field f;
    for (auto _ : state) {
        state.PauseTiming();
        f.Move();
        state.ResumeTiming();
        f.replay->OnPhysicsStep();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBikes);  // per racer per step
    const double seconds = f.t;
    state.counters["bytesPerRacerSecond"] = double(f.replay->RecordingBytes()) / kBikes / seconds;
}
BENCHMARK(BM_RecordStep)->Iterations(90000);  // half an hour of race

void BM_PlayFrame(benchmark::State& state) {
    Field f;
    for (int i = 0; i < 50 * 300; ++i) {  // five minutes recorded
        f.Move();
        f.replay->OnPhysicsStep();
    }
    f.replay->StopRecording();
    f.replay->ViewReplay();
    const int speed = int(state.range(0));
    auto restart = [&] {
        if (speed < 0) f.replay->SeekToPercent(1);
        if (speed != 1) f.replay->AdjustPlaybackSpeed(speed);
    };
    restart();
    for (auto _ : state) {
        f.replay->OnPhysicsStep();  // one frame of all six bikes
        if (f.replay->PlaybackSpeed != speed) restart();  // reverse play ended at the start
    }
    state.counters["frames"] = f.replay->TotalFrames;
}
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(-1)->Arg(4);

}  // namespace

BENCHMARK_MAIN();
