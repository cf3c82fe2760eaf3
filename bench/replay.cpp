// The replay's recording step and playback frame for a field of six bikes (one of them an arcade bike
// with its leaning chassis), and the recording's size.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/Statistics.h"
#include "game/replay/ReplayManager.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "game/vehicle/controlHub.h"

using namespace Pelotan;

namespace {

constexpr int kBikes = 6;

struct Field {
    rl::World world;
    ReplayManager* replay = nullptr;
    std::vector<rl::SceneObject*> bikes;
    rl::SceneObject* chassis = nullptr;
    double t = 0;

    explicit Field(bool arcade = true) {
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
        // The first is an arcade bike: its leaning chassis is a second recording.
        chassis = world.CreateObject("Chassis");
        chassis->transform.SetParent(&bikes[0]->transform, false);
        if (arcade) bikes[0]->AddComponent<Motorbike_Controller>()->chassis = chassis;
        replay->GetRacersAndStartRecording(stats);
    }
    // Riding round a 300 m circle with the suspension working, the rider steering and leaning; the
    // bodies report the velocities of that motion, as the physics would.
    static void Pose(int i, double t, rl::Vector3& p, rl::Quaternion& q) {
        const double a = (t * 38 + i * 9) / 300;
        p = {float(300 * std::sin(a)), float(0.015 * std::sin(t * 11 + i)), float(300 * std::cos(a))};
        q = rl::Quaternion::Euler(float(std::sin(t * 5 + i) * 1.5), float(a * 57.29578 + 90), float(-25 + 6 * std::sin(t * 0.9 + i)));
    }
    void Move() {
        t += 0.02;
        for (int i = 0; i < kBikes; ++i) {
            rl::Vector3 p, p0, p1;
            rl::Quaternion q, q0, q1;
            const double h = 1e-3;
            Pose(i, t, p, q);
            Pose(i, t - h, p0, q0);
            Pose(i, t + h, p1, q1);
            bikes[size_t(i)]->transform.SetPositionAndRotation(p, q);
            rl::Quaternion d = q1 * q0.Inverse();
            if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
            auto* body = bikes[size_t(i)]->GetComponent<rl::Rigidbody>();
            body->SetVelocity((p1 - p0) / float(2 * h));
            body->SetAngularVelocity(rl::Vector3{d.x, d.y, d.z} * float(2.0 / (2 * h)));
            auto* hub = bikes[size_t(i)]->GetComponent<controlHub>();
            hub->gas = 0.6f + 0.3f * float(std::sin(t * 0.7 + i));
            hub->Horizontal = 0.3f * float(std::sin(t * 1.9 + i));
        }
        chassis->transform.SetLocalRotation(rl::Quaternion::Euler(0, 0, float(-20 + 8 * std::sin(t * 0.8))));
    }
};

// Arg: 1 with the arcade bike among the six, 0 without (the difference is its chassis).
void BM_RecordStep(benchmark::State& state) {
    Field f(state.range(0) != 0);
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
BENCHMARK(BM_RecordStep)->Arg(1)->Arg(0)->Iterations(90000);  // half an hour of race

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
