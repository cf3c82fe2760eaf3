// One physics step of bikes riding on flat ground: the bike physics plus its wheel colliders.
#include <benchmark/benchmark.h>

#include "bench/FlatGroundBikes.h"
#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"
#include "game/vehicle/controlHub.h"

namespace {

void BM_BikePhysicsStep(benchmark::State& state) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    const int bikes = int(state.range(0));
    rl::World world;
    world.MakeCurrent();
    bench::FlatGround(world);
    const std::vector<Pelotan::controlHub*> hubs = bench::SpawnRow(world, "OpponentVehicles/Falcon600", bikes, 4.0f);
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
