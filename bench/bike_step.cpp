// One physics step of bikes riding on flat ground: the bike physics plus its wheel colliders.
#include <benchmark/benchmark.h>

#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/vehicle/controlHub.h"

namespace {

void BM_BikePhysicsStep(benchmark::State& state) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    const int bikes = int(state.range(0));
    rl::World world;
    world.MakeCurrent();
    rl::PhysicsWorld::For(world);
    auto* ground = world.CreateObject("Ground");
    ground->transform.SetPosition({0, -0.3f, 0});
    const float h = 5000;
    ground->AddComponent<rl::MeshCollider>()->SetMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
    rl::SceneObject* proto = rl::Resources::LoadTemplate("OpponentVehicles/Falcon600");
    std::vector<Pelotan::controlHub*> hubs;
    for (int i = 0; i < bikes; ++i) {
        auto* b = world.Instantiate(*proto, {float(i) * 4.0f, 0.05f, 0}, rl::Quaternion::Identity());
        hubs.push_back(b->GetComponent<Pelotan::controlHub>());
    }
    world.Frame(0);
    for (auto* hub : hubs) {
        hub->gas = 0.6f;
        hub->Horizontal = 0.2f;
    }
    world.RunFor(2.0, 0.02);
    for (auto _ : state) world.Frame(0.02);  // exactly one physics step per frame
    state.counters["us_per_bike_step"] =
        benchmark::Counter(double(state.iterations()) * bikes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BikePhysicsStep)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
