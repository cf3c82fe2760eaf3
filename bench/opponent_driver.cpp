// The opponent driver's two passes: the driving step (every physics step, no rays) and the sensor
// pass (seven rays every 0.1 s), with six racers and a ring of barriers around them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameComponents.h"
#include "game/ai/OpponentControl.h"
#include "game/race/Statistics.h"
#include "game/vehicle/controlHub.h"

namespace {

using namespace Pelotan;

// Sets up six kinematic racers inside a ring of barriers and times direct calls to their driver
// methods. Each benchmark builds its own Pack, whose constructor runs a single world frame. No
// frame runs during the loops, so physics does not move the scene between passes.
struct Pack {
    rl::World world;
    std::vector<OpponentControl*> drivers;

    Pack() {
        rl::Log::SetLevel(rl::LogLevel::Error);
        rl::RegisterEngineComponents();
        RegisterGameComponents();
        world.MakeCurrent();
        rl::PhysicsWorld::For(world);
        // The barriers stand on a circle of radius 40, about 2.6 units from centre to centre: k =
        // 0 lies at z = 40 and k = 24 at x = 40.
        for (int k = 0; k < 96; ++k) {
            const float a = 2 * std::numbers::pi_v<float> * float(k) / 96;
            rl::SceneObject* wall = world.CreateObject("Barrier");
            wall->transform.SetPosition({40 * std::sin(a), 0, 40 * std::cos(a)});
            wall->AddComponent<rl::BoxCollider>()->size = {2.7f, 1.2f, 0.5f};
        }
        for (int i = 0; i < 6; ++i) {
            rl::SceneObject* racer = world.CreateObject("Racer");
            // Two columns and three rows; the integer division i / 2 picks the row, so racer 5
            // stands at x = 1.25, z = 8.
            racer->transform.SetPosition({float(i % 2) * 2.5f - 1.25f, 0.5f, float(i / 2) * 4.0f});
            auto* body = racer->AddComponent<rl::Rigidbody>();
            // Gravity and contacts do not push a kinematic body, so the pack keeps its formation.
            body->isKinematic = true;
            racer->AddComponent<rl::BoxCollider>()->size = {0.8f, 1.2f, 2};
            racer->AddComponent<controlHub>()->currentSpeed = 80;
            rl::SceneObject* target = world.CreateObject("RouteTarget");
            // Each racer has its own target, 20 units ahead and 3 to the side, about 8.5 degrees
            // off the z axis.
            target->transform.SetPosition(racer->transform.Position() + rl::Vector3{3, 0, 20});
            racer->AddComponent<Statistics>()->target = target;
            drivers.push_back(racer->AddComponent<OpponentControl>());
        }
        world.Frame(0.02);
    }
};

void BM_DrivingStepSixRacers(benchmark::State& state) {
    Pack pack;
    for (auto _ : state)
        for (OpponentControl* d : pack.drivers) d->NavigateAI();
    // One pass calls all six drivers, so the item rate counts single driver calls.
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_DrivingStepSixRacers);

void BM_SensorPassSixRacers(benchmark::State& state) {
    Pack pack;
    for (auto _ : state)
        for (OpponentControl* d : pack.drivers) d->Sensors();
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_SensorPassSixRacers);

}  // namespace

BENCHMARK_MAIN();
