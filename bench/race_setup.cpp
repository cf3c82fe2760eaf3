// Race setup and the race clock text: spawning a grid of racers from templates and FormatTime.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "game/ai/OpponentControl.h"
#include "game/race/ProgressTracker.h"
#include "game/race/RaceManager.h"
#include "game/race/RankManager.h"
#include "game/race/SpawnpointContainer.h"
#include "game/race/Statistics.h"
#include "game/race/WaypointCircuit.h"

using namespace Pelotan;

namespace {

// Builds the least a racer needs here: statistics and progress for both kinds, the tag only on the
// player, and the computer driver only on opponents.
rl::SceneObject* RacerTemplate(rl::World& templates, const std::string& name, bool player) {
    rl::SceneObject* root = templates.CreateObject(name);
    if (player) root->SetTag("Player");
    templates.CreateObject("Body", &root->transform);
    root->AddComponent<Statistics>();
    root->AddComponent<ProgressTracker>();
    if (!player) root->AddComponent<OpponentControl>();
    return root;
}

// One track scene of n grid slots, spawned by its first frame; the countdown never gets to run.
void BM_SpawnGrid(benchmark::State& state) {
    const int racers = int(state.range(0));
    rl::Log::SetLevel(rl::LogLevel::Warning);
    // The templates live outside the timed loop, so building them is not measured and the pointers
    // handed to each race stay valid for every iteration.
    rl::World templates(true);
    rl::SceneObject* player = RacerTemplate(templates, "Player", true);
    std::vector<rl::SceneObject*> opponents;
    for (int k = 0; k < 5; ++k) opponents.push_back(RacerTemplate(templates, "Opponent" + std::to_string(k), false));
    // Seeded once, not per iteration: successive grids continue one random sequence, which starts
    // the same on each call of the benchmark.
    rl::Random::Seed(5);
    for (auto _ : state) {
        // The world is built and destroyed inside the timed body, so the figure covers making the
        // scene and tearing it down as well as spawning the racers.
        rl::World w;
        w.HoldLifecycle();
        rl::SceneObject* path = w.CreateObject("pathContainer");
        auto* circuit = path->AddComponent<WaypointCircuit>();
        for (int k = 0; k < 16; ++k) {
            rl::SceneObject* node = w.CreateObject(std::to_string(k), &path->transform);
            float a = float(k) * 6.2831853f / 16.0f;
            node->transform.SetPosition({100 * std::sin(a), 0, 100 * std::cos(a)});
            circuit->waypointList.items.emplace_back(node);
        }
        rl::SceneObject* grid = w.CreateObject("Spawnpoints");
        grid->AddComponent<SpawnpointContainer>();
        // Slots run back along negative x, 3 m apart: with six racers the last is at x = -15.
        for (int k = 0; k < racers; ++k) w.CreateObject("Slot", &grid->transform)->transform.SetPosition({-3.0f * float(k), 0, 0});
        rl::SceneObject* raceman = w.CreateObject("RACEMAN");
        auto* race = raceman->AddComponent<RaceManager>();
        raceman->AddComponent<RankManager>();
        race->pathContainer = path;
        race->spawnpointContainer = grid;
        race->playerCar = player;
        race->totalRacers = racers;
        // Only five opponent templates exist, so a grid of 20 can be filled only by using some of
        // them more than once.
        race->allowDuplicateRacers = true;
        for (auto* o : opponents) race->opponentCars.emplace_back(o);
        w.ReleaseLifecycle();
        // Adoption comes after the references and counts above are set and before the one frame
        // that spawns the grid.
        for (rl::SceneObject* root : w.Roots()) w.Adopt(*root);
        w.Frame(1.0 / 60.0);
        benchmark::DoNotOptimize(race->totalRacers);
    }
    state.SetItemsProcessed(state.iterations() * racers);
}
BENCHMARK(BM_SpawnGrid)->Arg(1)->Arg(6)->Arg(20)->Unit(benchmark::kMicrosecond);

// The time sweeps from 0 to 4000 s, just past 66 minutes, so the text is made for short and long
// times alike. The uneven step of 0.731 s keeps the fraction changing from call to call.
void BM_FormatTime(benchmark::State& state) {
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RaceManager::FormatTime(t));
        t += 0.731f;
        if (t > 4000) t = 0;
    }
}
BENCHMARK(BM_FormatTime);

}  // namespace

BENCHMARK_MAIN();
