// One physics step with 8 two-wheeled rigs riding a 10,000-triangle road mesh, and ray casts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/math/Random.h"

namespace {

using namespace rl;

// Builds a wavy road mesh with optional edge posts and eight motorised rigs, and times either
// whole world steps or single rays cast down on it. RoadHeight is the one source of the surface:
// the mesh, the posts, the rigs' starting places and their return to the start all use it, so they
// agree on where the ground is. The RoadScene constructor ends with 100 frames, so both benchmarks
// start with settled, rolling rigs. The step benchmark must bring the rigs back from time to time,
// because the road ends at kLength.
constexpr int kColumns = 50, kRows = 100;  // 2·50·100 = 10,000 triangles
constexpr float kWidth = 20, kLength = 500;

// The height stays within 0.35 of zero: a long wave of about 126 units along z plus a ripple of
// about 9 units across x.
float RoadHeight(float x, float z) { return 0.3f * std::sin(z * 0.05f) + 0.05f * std::cos(x * 0.7f); }

struct RoadScene {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<Rigidbody*> rigs;

    explicit RoadScene(int barriers = 0) {
        world->MakeCurrent();
        std::vector<Vector3> v;
        std::vector<int> t;
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c) {
                // Vertices lie 0.4 apart across the road, from -10 to 10, and 5 apart along it.
                // The float casts keep the division from being cut to whole numbers.
                float x = -kWidth / 2 + kWidth * float(c) / kColumns, z = kLength * float(r) / kRows;
                v.push_back({x, RoadHeight(x, z), z});
            }
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                // A row has kColumns + 1 = 51 vertices. For r = 1, c = 2, i is 53 and the cell
                // gives the triangles 53, 104, 54 and 54, 104, 105, both wound so that the cross
                // product of their first two edges points up.
                int i = r * (kColumns + 1) + c;
                t.insert(t.end(), {i, i + kColumns + 1, i + 1, i + 1, i + kColumns + 1, i + kColumns + 2});
            }
        world->CreateObject("road")->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(t));
        // Static barrier posts along both edges, as a built track has them.
        for (int i = 0; i < barriers; ++i) {
            // Posts come in pairs, even ones on the left edge and odd ones on the right. The + 1
            // keeps the last pair short of the end: with 2000 posts it stands at z = 499.
            float x = i % 2 ? kWidth / 2 : -kWidth / 2, z = kLength * float(i / 2) / float(barriers / 2 + 1);
            SceneObject* post = world->CreateObject("post");
            post->transform.SetPosition({x, RoadHeight(x, z) + 0.5f, z});
            post->AddComponent<BoxCollider>()->size = {0.2f, 1, 0.2f};
        }
        // The rigs are staggered from x = -7, z = 5 to x = 7, z = 26, so each has its own lane.
        for (int i = 0; i < 8; ++i) rigs.push_back(MakeRig(-7.0f + 2.0f * float(i), 5.0f + 3.0f * float(i)));
        world->Frame(0);
        for (int i = 0; i < 100; ++i) world->Frame(0.02);  // settle and get rolling
    }

    // Rigs near the far end go back to the start, keeping their speed.
    void KeepOnTheRoad() {
        for (Rigidbody* rb : rigs) {
            Vector3 p = rb->Position();
            // Swapping the road height here for the one at z = 10 keeps the rig's clearance, so it
            // is neither pushed into the road nor dropped onto it. x is kept, and with it the
            // lane.
            if (p.z > kLength - 60) rb->SetPosition({p.x, p.y - RoadHeight(p.x, p.z) + RoadHeight(p.x, 10), 10});
        }
    }

    Rigidbody* MakeRig(float x, float z) {
        SceneObject* root = world->CreateObject("rig");
        // The wheels start just clear of the road: 0.6 less the 0.05 wheel offset and the 0.3
        // radius leaves 0.25.
        root->transform.SetPosition({x, RoadHeight(x, z) + 0.6f, z});
        root->AddComponent<BoxCollider>()->size = {0.4f, 0.6f, 1.6f};
        Rigidbody* rb = root->AddComponent<Rigidbody>();
        rb->mass = 200;
        rb->drag = 0.2f;  // with the motor: cruises at a road speed
        // This puts the centre of mass level with the underside of the 0.6 high box.
        rb->SetCenterOfMass({0, -0.3f, 0});
        rb->constraints.freezeRotationZ = true;  // no roll, as the framework's bikes ride
        // The sign of wz tells the wheels apart: the positive one is the front, and only the rear
        // one gets motor torque.
        for (float wz : {0.7f, -0.7f}) {
            SceneObject* w = world->CreateObject(wz > 0 ? "front" : "rear", &root->transform);
            w->transform.SetLocalPosition({0, -0.05f, wz});
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = 0.3f;
            wc->suspensionSpring = {60000, 4500, 0.5f};
            wc->mass = 150;
            wc->wheelDampingRate = 1;
            if (wz < 0) wc->motorTorque = 120;
        }
        return rb;
    }
};

void BM_PhysicsStepEightRigs(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    RoadScene scene(int(state.range(0)));
    int64_t n = 0;
    for (auto _ : state) {
        scene.world->Frame(0.02);  // exactly one physics step per frame
        // 100 steps are 2 simulated seconds. The move is left out of the timing, and doing it
        // rarely also limits the overhead of pausing the timer.
        if (++n % 100 == 0) {  // about 13 m of road at cruising speed
            state.PauseTiming();
            scene.KeepOnTheRoad();
            state.ResumeTiming();
        }
    }
    // Averages over the eight rigs, as a check that the scene was still riding: mean_up_y is 1
    // when all stand upright and falls as they tip.
    float speed = 0, upright = 0;
    for (Rigidbody* rb : scene.rigs) {
        speed += rb->Velocity().Magnitude() / 8;
        upright += rb->GetTransform().Up().y / 8;
    }
    state.counters["mean_rig_speed_mps"] = speed;
    state.counters["mean_up_y"] = upright;
    // An inverted rate gives time per step: 1000 steps in 0.05 s make 0.001 / 0.05 = 0.02, and its
    // inverse is 50 microseconds.
    state.counters["us_per_step"] = benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Argument: static barrier posts besides the road.
BENCHMARK(BM_PhysicsStepEightRigs)->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RaycastDownOntoTheRoad(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    RoadScene scene(int(state.range(0)));
    Random::Seed(7);
    int hits = 0;
    for (auto _ : state) {
        // The rays start inside the road's edges at x = -10 and 10 and, at 100 long from a height
        // of 20, reach well below the surface. The fixed seed above repeats the same series of
        // rays in each run.
        Vector3 from{Random::Range(-9.0f, 9.0f), 20, Random::Range(0.0f, 500.0f)};
        RaycastHit hit;
        hits += Physics::Raycast(from, {0, -1, 0}, hit, 100);
    }
    state.counters["rays_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastDownOntoTheRoad)->Arg(0)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
