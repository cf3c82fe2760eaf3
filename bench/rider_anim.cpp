// The rider's per-frame work (BikerAnim, the animator's layers and blend tree, hand IK and look-at)
// and one physics step of thrown ragdolls.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/EngineComponents.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Resources.h"
#include "game/GameComponents.h"
#include "game/vehicle/BikerAnim.h"
#include "game/vehicle/controlHub.h"

namespace {

// A road-like ground: a mesh of 5 m cells (as track roads are cut), 200 m square, on "Ground".
void Ground(rl::World& world) {
    auto* ground = world.CreateObject("Ground");
    ground->SetLayer(rl::LayerNames::Instance().NameToLayer("Ground"));
    ground->transform.SetPosition({0, -0.3f, 0});
    std::vector<rl::Vector3> v;
    std::vector<int> idx;
    const int n = 40;
    const float cell = 5, half = n * cell / 2;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) v.push_back({float(x) * cell - half, 0, float(z) * cell - half});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    ground->AddComponent<rl::MeshCollider>()->SetMesh(v, idx);
}


void BM_RiderFrame(benchmark::State& state) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    const int riders = int(state.range(0));
    rl::World world;
    world.MakeCurrent();
    rl::PhysicsWorld::For(world);
    Ground(world);
    rl::SceneObject* proto = rl::Resources::LoadTemplate("OpponentVehicles/Falcon600");
    std::vector<Pelotan::controlHub*> hubs;
    std::vector<Pelotan::BikerAnim*> bikers;
    for (int i = 0; i < riders; ++i) {
        auto* b = world.Instantiate(*proto, {float(i) * 4.0f, 0.05f, 0}, rl::Quaternion::Identity());
        hubs.push_back(b->GetComponent<Pelotan::controlHub>());
        bikers.push_back(b->GetComponentInChildren<Pelotan::BikerAnim>());
    }
    world.Frame(0);
    world.RunFor(1.0, 1.0 / 60);
    const float dt = 1.0f / 60;
    int frame = 0;
    for (auto _ : state) {
        // Steering back and forth keeps the blend tree and the IK busy.
        const float steer = (frame++ / 30) % 2 ? 0.8f : -0.8f;
        for (int i = 0; i < riders; ++i) {
            hubs[size_t(i)]->Horizontal = steer;
            hubs[size_t(i)]->gas = 0.6f;
            bikers[size_t(i)]->OnUpdate();
            bikers[size_t(i)]->myAnimator->Evaluate(dt);
        }
    }
    state.counters["us_per_rider_frame"] =
        benchmark::Counter(double(state.iterations()) * riders, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RiderFrame)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_ThrownRagdollStep(benchmark::State& state) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    const int dolls = int(state.range(0));
    rl::World world;
    world.MakeCurrent();
    rl::PhysicsWorld::For(world);
    Ground(world);
    rl::SceneObject* proto = rl::Resources::LoadTemplate("OpponentVehicles/Falcon600");
    rl::Transform* tmpl = proto->transform.Find("char_ragDoll");
    for (int i = 0; i < dolls; ++i) {
        auto* d = world.Instantiate(tmpl->Object(), {float(i) * 4.0f, 0.8f, 0}, rl::Quaternion::Identity());
        if (state.range(1) == 0)
            for (auto* rb : d->GetComponentsInChildren<rl::Rigidbody>(true)) rb->continuousCollision = false;
        d->SetActive(true);
        for (auto* rb : d->GetComponentsInChildren<rl::Rigidbody>()) rb->SetVelocity({0, 1, 8});
    }
    world.Frame(0);
    world.Frame(0.02);
    // Tumbling at first, then lying on the ground for the rest of the run (far longer than a race
    // leaves it out): the figure is the average over the run, nearly all of it lying still.
    for (auto _ : state) world.Frame(0.02);
    state.counters["us_per_ragdoll_step"] = benchmark::Counter(double(state.iterations()) * std::max(dolls, 1),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// First argument: ragdolls (0: the world and its ground alone). Second: limbs swept against the ground (1, as thrown riders are) or not (0).
BENCHMARK(BM_ThrownRagdollStep)->Args({0, 1})->Args({1, 1})->Args({4, 1})->Args({1, 0})->Unit(benchmark::kMicrosecond);

// A ragdoll's life in a race: thrown at 20 to 50 km/h, tumbling and settling for the 2 s until the
// restart removes it. Each iteration is one such life of 100 physics steps (copy and removal not
// timed); the figure is per physics step.
void BM_RagdollLife(benchmark::State& state) {
    rl::RegisterEngineComponents();
    Pelotan::RegisterGameComponents();
    rl::World world;
    world.MakeCurrent();
    rl::PhysicsWorld::For(world);
    Ground(world);
    rl::SceneObject* proto = rl::Resources::LoadTemplate("OpponentVehicles/Falcon600");
    rl::Transform* tmpl = proto->transform.Find("char_ragDoll");
    world.Frame(0);
    constexpr int kSteps = 100;
    int throwIndex = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Eight throws in turn: thrown sideways, forwards, head first, at 20 to 50 km/h.
        const int k = throwIndex++ % 8;
        const float speed = 5.5f + 1.2f * float(k);
        auto* d = world.Instantiate(tmpl->Object(), {0, 0.8f, 0}, rl::Quaternion::Euler(float(k) * 11 - 30, float(k) * 45, float(k % 3) * 35 - 35));
        d->SetActive(true);
        for (auto* rb : d->GetComponentsInChildren<rl::Rigidbody>()) {
            rb->SetVelocity({0, 1.5f, speed});
            rb->SetAngularVelocity({2.0f - float(k % 4), 0, 1});
        }
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world.Frame(0.02);
        state.PauseTiming();
        world.DestroyImmediate(d);
        state.ResumeTiming();
    }
    state.counters["us_per_ragdoll_step"] =
        benchmark::Counter(double(state.iterations()) * kSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RagdollLife)->Unit(benchmark::kMicrosecond);
// The eight throws once each: the same 800 steps every run, for instruction counts (callgrind).
BENCHMARK(BM_RagdollLife)->Iterations(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
