// Bike sound and the framework controller: the per-bike cost of BikeAudio's frame, of the
// framework motorbike controller's physics step, and the share of one core the mix of a 6-bike
// race takes (the audio library's own mixing of every engine, start-up and skid voice).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/vehicle/BikeAudio.h"
#include "game/vehicle/Motorbike_Controller.h"
#include "game/vehicle/controlHub.h"

namespace {

// Bikes of one template riding on flat ground, a listener in the middle.
struct Field {
    rl::World world;
    std::vector<rl::SceneObject*> bikes;

    Field(const std::string& templ, int count, std::unique_ptr<rl::AudioSystem> audio) {
        rl::Log::SetLevel(rl::LogLevel::Warning);
        rl::RegisterEngineComponents();
        Pelotan::RegisterGameComponents();
        world.MakeCurrent();
        world.AddService(std::move(audio));
        rl::PhysicsWorld::For(world);
        auto* ground = world.CreateObject("Ground");
        ground->transform.SetPosition({0, -0.3f, 0});
        const float h = 5000;
        ground->AddComponent<rl::MeshCollider>()->SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
        world.CreateObject("Ears")->AddComponent<rl::AudioListener>()->Object().transform.SetPosition({10, 1, 20});
        rl::SceneObject* proto = rl::Resources::LoadTemplate(templ);
        for (int i = 0; i < count; ++i) {
            auto* b = world.Instantiate(*proto, {float(i) * 4.0f, 0.05f, 0}, rl::Quaternion::Identity());
            bikes.push_back(b);
        }
        world.Frame(0);
        for (auto* b : bikes) {
            auto* hub = b->GetComponent<Pelotan::controlHub>();
            hub->gas = 0.8f;
            hub->Horizontal = 0.1f;
            if (auto* fc = b->GetComponent<Pelotan::Motorbike_Controller>()) fc->controllable = true;
        }
        world.RunFor(3.0, 0.02);  // past the start-up sound, up to speed
    }
};

void BM_BikeAudioFrame(benchmark::State& state) {
    Field f("OpponentVehicles/Falcon600", int(state.range(0)), rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));
    std::vector<Pelotan::BikeAudio*> audio;
    for (auto* b : f.bikes) audio.push_back(b->GetComponent<Pelotan::BikeAudio>());
    rl::AudioSystem& system = rl::AudioSystem::Of(f.world);
    // The component's frame plus the end-of-frame mix of its three sources (the only sources here).
    for (auto _ : state) {
        for (auto* a : audio) a->OnUpdate();
        system.EndOfFrame(f.world);
    }
    state.counters["us_per_bike_frame"] =
        benchmark::Counter(double(state.iterations()) * double(audio.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BikeAudioFrame)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_FrameworkControllerStep(benchmark::State& state) {
    Field f("OpponentVehicles/Sparrow300", int(state.range(0)), rl::AudioSystem::Create(rl::AudioSystem::DeviceChoice::Null));
    std::vector<Pelotan::Motorbike_Controller*> bikes;
    for (auto* b : f.bikes) bikes.push_back(b->GetComponent<Pelotan::Motorbike_Controller>());
    f.world.time.inPhysicsStep = true;  // the step's own clock
    for (auto _ : state)
        for (auto* b : bikes) b->OnPhysicsStep();
    f.world.time.inPhysicsStep = false;
    state.counters["us_per_bike_step"] =
        benchmark::Counter(double(state.iterations()) * double(bikes.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameworkControllerStep)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

// One 60 Hz frame of sound for six bikes: the end-of-frame pass and the library's mix of 1/60 s.
// core_percent = the share of one core the race's sound takes while it plays in real time.
void BM_RaceMix(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "rl_bench_race_mix.wav";
    auto audio = rl::AudioSystem::CreateRecorder(path.string());
    if (audio->IsNullDevice()) {
        state.SkipWithError("no recorder device");
        return;
    }
    Field f("OpponentVehicles/Falcon600", 6, std::move(audio));
    rl::AudioSystem& system = rl::AudioSystem::Of(f.world);
    f.world.time.unscaledDelta = f.world.time.frameDelta = 1.0f / 60;
    for (auto _ : state) system.EndOfFrame(f.world);
    state.counters["core_percent"] =
        benchmark::Counter(double(state.iterations()) / 60 / 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    system.FinishRecording();
    std::filesystem::remove(path);
}
BENCHMARK(BM_RaceMix)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
