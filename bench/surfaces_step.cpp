// Wheel surfaces and skid marks: six supermotos sliding round on asphalt that takes marks, one physics
// step per frame, with the surface readers and the mark renderer on and off (the difference is their
// cost), and on a grass verge throwing dust all the way (the particles thrown and simulated); and the
// per-frame copy of the mark ring into its mesh.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/FlatGroundBikes.h"
#include "engine/EngineComponents.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/vehicle/BikeController.h"
#include "game/vehicle/Skidmark.h"
#include "game/vehicle/SurfaceManager.h"
#include "game/vehicle/Wheels.h"
#include "game/vehicle/controlHub.h"

namespace {

void BM_SixBikesSliding(benchmark::State& state) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    // 0: readers and marks off; 1: on, on asphalt; 2: on, on a grass verge throwing dust all the way.
    const bool surfaces = state.range(0) != 0;
    const bool verge = state.range(0) == 2;
    const int bikes = 6;
    rl::World world;
    world.MakeCurrent();
    rl::MeshCollider* mesh = bench::FlatGround(world);
    mesh->sharedMaterial = rl::PhysicsMaterial::Make(verge ? "Grass" : "Asphalt");
    // The tyre smoke the sliding wheels throw, as the tracks carry it (a template waiting inactive).
    rl::SceneObject* effects = world.CreateObject("TyreEffects");
    rl::SceneObject* smoke = world.CreateObject("TyreSmoke", &effects->transform);
    auto* particles = smoke->AddComponent<rl::ParticleSystem>();
    particles->playOnAwake = false;
    particles->emissionRate = 0;
    particles->startLifetime = 1.6f;
    particles->maxParticles = 300;
    effects->SetActive(false);
    auto* manager = world.CreateObject("Surfaces")->AddComponent<Pelotan::SurfaceManager>();
    for (const char* name : {"Kerb", "Grass", "Gravel", "Sand", "WetConcrete", "Asphalt"}) {
        Pelotan::PhysicMaterialSurface s;
        s.surfaceName = name;
        s.physicMaterial = rl::PhysicsMaterial::Make(name);
        s.skidParticle = smoke;
        if (std::string(name) == "Grass") s.surfaceType = Pelotan::SurfaceType::OffRoad;
        manager->physicMaterialSurface.push_back(s);
    }
    auto* marks = world.CreateObject("Skidmarks")->AddComponent<Pelotan::Skidmark>();
    marks->skidmarksMaterial = std::make_shared<rl::Material>("Marks", rl::ShaderKind::UnlitTransparent);
    const std::vector<Pelotan::controlHub*> hubs = bench::SpawnRow(world, "PlayerVehicles/Harrier450SM", bikes, 60.0f);
    world.Frame(0);
    if (!surfaces) {
        for (auto* w : world.FindObjectsOfType<Pelotan::Wheels>()) w->SetEnabled(false);
        marks->SetEnabled(false);
    }
    for (auto* hub : hubs) {
        hub->gas = 1;
        hub->Horizontal = 0.6f;
    }
    world.RunFor(3.0, 0.02);
    const int before = marks->markIndex;
    for (auto _ : state) world.Frame(0.02);  // exactly one physics step per frame
    state.counters["us_per_bike_step"] =
        benchmark::Counter(double(state.iterations()) * bikes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    int live = 0;
    for (auto* p : world.FindObjectsOfType<rl::ParticleSystem>()) live += p->ParticleCount();
    state.counters["live_particles"] = live;
    state.counters["marks_per_frame"] = double((marks->markIndex - before + Pelotan::Skidmark::MAX_MARKS) % Pelotan::Skidmark::MAX_MARKS) /
                                        double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_SixBikesSliding)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A full ring, six new marks (one per bike) and the copy into the mesh, as one frame does.
void BM_SkidmarkFrameUpload(benchmark::State& state) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    rl::World world;
    world.MakeCurrent();
    auto* marks = world.CreateObject("Skidmarks")->AddComponent<Pelotan::Skidmark>();
    world.Frame(0);
    int last[6] = {-1, -1, -1, -1, -1, -1};
    float z = 0;
    for (int k = 0; k < Pelotan::Skidmark::MAX_MARKS; ++k) last[k % 6] = marks->AddSkidMark({float(k % 6) * 5, 0, z += 0.3f}, {0, 1, 0}, 0.5f, last[k % 6]);
    for (auto _ : state) {
        for (int b = 0; b < 6; ++b) last[b] = marks->AddSkidMark({float(b) * 5, 0, z += 1.1f}, {0, 1, 0}, 0.5f, last[b]);
        marks->OnLateUpdate();
    }
}
BENCHMARK(BM_SkidmarkFrameUpload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
